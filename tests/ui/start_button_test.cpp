// "start" on the main window: the run as the windows show it, with recorded
// processors and kernels that record instead of measuring.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "platform/clock.h"
#include "run/benchmark.h"
#include "support/fixtures.h"
#include "support/kernel_recorder.h"
#include "support/program_windows.h"
#include "ui/chart_design.h"
#include "ui/chart_filling.h"
#include "ui/forms.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "toolkit/cursor.h"
#include "ui/waitcursor.h"

namespace quintrel {
namespace {

using K = KernelId;

constexpr std::int64_t kTicksPerSecond = 2'000'000'000;

// Rows per series after one run on a processor with all four extensions.
const std::map<std::string, int> kRowsOfOneFullRun{
    {"Series1", 6},   {"Series2", 6},   {"Series3", 6},   {"Series4", 5},   {"Series5", 5},   {"Series6", 5},
    {"Series7", 10},  {"Series8", 10},  {"Series9", 7},   {"Series10", 7},  {"Series11", 6},  {"Series12", 6},
    {"Series13", 3},  {"Series14", 3},  {"Series15", 10}, {"Series16", 10}, {"Series17", 6},  {"Series18", 10},
    {"Series19", 5},  {"Series20", 3},  {"Series21", 6},  {"Series22", 10}, {"Series23", 7},
};

// What the main window's activation handler found when it ran.
struct Activation {
    bool dialog_showing;
    int latency_rows;  // rows of Series1 at that moment
    std::size_t kernels_done;
};

// The windows as the program makes them, a recorded processor as the main
// window's activation leaves it, recording kernels, a fixed tick rate and
// priority changes written down instead of made. Error messages are caught.
class StartButtonTest : public testing::Test {
protected:
    void SetUp() override {
        windows_.emplace(messages_);
        Form1->SetOnActivate([this] {
            activations_.push_back(Activation{Form2->IsShowing(), Form1->FindSeries("Series1").Count(),
                                              recorder_.Log().size()});
        });

        RunSettings settings;
        settings.kernels = KernelTable(table_);
        settings.set_priority = [this](PriorityClass cls) { priorities_.push_back(cls); };
        settings.measure_tsc_per_second = [] { return kTicksPerSecond; };
        settings.use_cycle_counter = false;
        // The thread has the processor all the time: a loaded test machine
        // does not make the run busy.
        settings.thread_time = [] { return QueryPerformanceCounter(); };
        settings.priority_raised = [this] { return priority_raised_; };
        Form1->SetRunSettings(settings);
        Form1->Show();
    }

    void TearDown() override {
        windows_.reset();
        source_.reset();
        KernelResult = KernelResultSlots{};
    }

    void UseProcessor(const std::string& dump) {
        source_.reset();
        recording_ = std::make_unique<RecordedCpuid>(test::LoadRecordedCpu(dump));
        source_ = std::make_unique<ScopedCpuidSource>(*recording_);
        ReadExtendedFeatures();  // as every activation of the main window does
    }

    void ClickStart() { Form1->FindButton("Button1").Click(); }

    static std::map<std::string, int> RowCounts() {
        std::map<std::string, int> counts;
        for (const auto& [name, rows] : kRowsOfOneFullRun) {
            counts[name] = Form1->FindSeries(name).Count();
        }
        return counts;
    }

    static void ExpectPoint(const std::string& series, int index, const std::string& label, double value) {
        SCOPED_TRACE(series + " row " + std::to_string(index));
        const Series& s = Form1->FindSeries(series);
        ASSERT_LT(index, s.Count());
        EXPECT_EQ(s.Point(index).label, label);
        EXPECT_EQ(s.Point(index).value, value);
        EXPECT_EQ(s.Point(index).color, kSeriesColor);
    }

    test::KernelRecorder recorder_;
    std::array<KernelEntry, kKernelSlotCount> table_ = test::KernelRecorder::Table();
    std::unique_ptr<RecordedCpuid> recording_;
    std::unique_ptr<ScopedCpuidSource> source_;
    std::vector<PriorityClass> priorities_;
    bool priority_raised_ = true;
    std::vector<std::string> messages_;
    std::vector<Activation> activations_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(StartButtonTest, FillsEveryChartAndASecondRunAppendsAnotherSet) {
    UseProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");
    recorder_.SetResult(K::MmxPmulhw, 3);
    recorder_.SetResult(K::MmxPmullw, 1);
    recorder_.SetResult(K::FpuFdiv, 7);
    recorder_.SetResult(K::Sse2Addsd, 40);
    EXPECT_FALSE(Form1->FindButton("Button3").Enabled());

    ClickStart();

    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(RowCounts(), kRowsOfOneFullRun);
    // Latency: "Current" beside the two reference series, each with its own labels.
    ExpectPoint("Series1", 0, "PMULHW", 3);
    ExpectPoint("Series2", 0, "PMULHW", 6);
    ExpectPoint("Series3", 0, "PMULHW", 3);
    ExpectPoint("Series4", 1, "FDIV", 7);
    ExpectPoint("Series5", 1, "div", 63);
    ExpectPoint("Series6", 1, "div", 20);
    ExpectPoint("Series9", 2, "DIV 24bit", 0);
    ExpectPoint("Series10", 1, "SQRT 15bit", 7);
    ExpectPoint("Series15", 8, "ADDSD", 40);
    ExpectPoint("Series16", 8, "ADDPS", 4);
    // Throughput: millions of iterations per second at 2000 million ticks a second.
    ExpectPoint("Series17", 0, "PMULLW", 2000);
    ExpectPoint("Series17", 1, "PMULHW", 666);
    ExpectPoint("Series19", 0, "FDIV", 285);
    ExpectPoint("Series22", 1, "SQRTPD", 2000 / (static_cast<int>(SlotIndex(K::Sse2Sqrtpd)) + 1));
    ExpectPoint("Series23", 2, "DIV 24bit", 0);
    EXPECT_EQ(priorities_, (std::vector<PriorityClass>{PriorityClass::RealTime, PriorityClass::Idle}));
    EXPECT_EQ(ApplicationCursor(), kCursorDefault);
    EXPECT_EQ(WaitCursor->ShowCount(), 0);
    EXPECT_FALSE(Form2->IsShowing());
    EXPECT_TRUE(Form1->FindButton("Button3").Enabled());
    // The activation came back to the main window when the dialog went:
    // after the last kernel, before the charts were filled.
    ASSERT_EQ(activations_.size(), 2u);
    EXPECT_FALSE(activations_[1].dialog_showing);
    EXPECT_EQ(activations_[1].latency_rows, 0);
    EXPECT_EQ(activations_[1].kernels_done, 46u);

    const std::map<std::string, std::vector<ChartPoint>> first = [] {
        std::map<std::string, std::vector<ChartPoint>> points;
        for (const auto& [name, rows] : kRowsOfOneFullRun) {
            points[name] = Form1->FindSeries(name).Points();
        }
        return points;
    }();
    recorder_.SetResult(K::MmxPmulhw, 5);
    ClickStart();

    std::map<std::string, int> doubled = kRowsOfOneFullRun;
    for (auto& [name, rows] : doubled) {
        rows *= 2;
    }
    EXPECT_EQ(RowCounts(), doubled);
    // The first set stays as it was; the second follows it.
    for (const auto& [name, points] : first) {
        SCOPED_TRACE(name);
        const Series& series = Form1->FindSeries(name);
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            const double value = series.Point(i).value;
            EXPECT_TRUE(value == points[i].value || (std::isnan(value) && std::isnan(points[i].value)));
            EXPECT_EQ(series.Point(i).label, points[i].label);
            EXPECT_EQ(series.Point(i + static_cast<int>(points.size())).label, points[i].label);
        }
    }
    ExpectPoint("Series1", 0, "PMULHW", 3);
    ExpectPoint("Series1", 6, "PMULHW", 5);
    ExpectPoint("Series17", 7, "PMULHW", 400);
    EXPECT_EQ(priorities_.size(), 4u);
    EXPECT_EQ(priorities_.back(), PriorityClass::Idle);
    EXPECT_EQ(activations_.size(), 3u);
}

TEST_F(StartButtonTest, ChartsOfMissingFamiliesSaySoAndGetNoCurrentBars) {
    UseProcessor("GenuineIntel0000F24_P4_Northwood_CPUID.txt");  // MMX, SSE, SSE2; no 3DNow!
    ClickStart();
    // No "Current" bars of 0 (they would read as the fastest); the
    // references stay.
    EXPECT_EQ(Form1->FindSeries("Series9").Count(), 0);
    EXPECT_EQ(Form1->FindSeries("Series10").Count(), 7);
    EXPECT_EQ(Form1->FindSeries("Series23").Count(), 0);
    EXPECT_EQ(Form1->FindSeries("Series22").Count(), 10);
    const auto foot = [](const char* chart) { return Form1->FindChart(chart).Foot().lines; };
    EXPECT_EQ(foot("Chart4"), (std::vector<std::string>{kLatencyFoot, kNotRunFoot}));
    EXPECT_EQ(foot("Chart14"), (std::vector<std::string>{kThroughputFoot, kNotRunFoot}));
    EXPECT_EQ(foot("Chart1"), std::vector<std::string>{kLatencyFoot});
    EXPECT_EQ(foot("Chart8")[0], kThroughputFoot);
    EXPECT_EQ(Form1->FindLabel(kRunWarningLabel).Caption(), "");
}

TEST_F(StartButtonTest, ChartWindowsRepeatTheMainWindowsLatencyRowsAfterEveryRun) {
    UseProcessor("GenuineIntel0000F24_P4_Northwood_CPUID.txt");  // MMX, SSE, SSE2; no 3DNow!
    struct Window {
        Form* (*form)();
        const char* chart;
    };
    const Window windows[] = {{[]() -> Form* { return Form3; }, "Chart2"}, {[]() -> Form* { return Form4; }, "Chart4"},
                              {[]() -> Form* { return Form5; }, "Chart3"}, {[]() -> Form* { return Form6; }, "Chart6"},
                              {[]() -> Form* { return Form7; }, "Chart5"}};
    // Before any run each says that none has been made, and has no bars.
    for (const Window& w : windows) {
        const Chart& chart = w.form()->FindChart(w.chart);
        EXPECT_EQ(chart.Foot().lines, (std::vector<std::string>{kLatencyFoot, kNoRunYetFoot})) << w.chart;
        for (int i = 0; i < chart.SeriesCount(); ++i) EXPECT_EQ(chart.SeriesAt(i).Count(), 0) << w.chart;
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ClickStart();
        ASSERT_TRUE(messages_.empty()) << messages_.front();
        for (const Window& w : windows) {
            SCOPED_TRACE(w.chart);
            const Chart& own = w.form()->FindChart(w.chart);
            const Chart& main = Form1->FindChart(w.chart);
            ASSERT_EQ(own.SeriesCount(), main.SeriesCount());
            for (int i = 0; i < own.SeriesCount(); ++i) {
                const std::vector<ChartPoint> a = own.SeriesAt(i).Points();
                const std::vector<ChartPoint> b = main.SeriesAt(i).Points();
                ASSERT_EQ(a.size(), b.size()) << own.SeriesAt(i).Name();
                for (std::size_t n = 0; n < a.size(); ++n) {
                    EXPECT_EQ(a[n].label, b[n].label);
                    EXPECT_TRUE(a[n].value == b[n].value || (std::isnan(a[n].value) && std::isnan(b[n].value)));
                }
            }
            EXPECT_EQ(own.Foot().lines, main.Foot().lines);
        }
    }
    // A run's rows and nothing else: the 3DNow! window has only the
    // reference bars (this processor has no 3DNow!), twice.
    EXPECT_EQ(Form4->FindSeries("Series9").Count(), 0);
    EXPECT_EQ(Form4->FindSeries("Series10").Count(), 14);
    EXPECT_EQ(Form3->FindSeries("Series4").Count(), 10);
    EXPECT_EQ(Form4->FindChart("Chart4").Foot().lines, (std::vector<std::string>{kLatencyFoot, kNotRunFoot}));
}

TEST_F(StartButtonTest, BottomRowSaysWhenTheFiguresMayBeTooHigh) {
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    priority_raised_ = false;
    ClickStart();
    EXPECT_EQ(Form1->FindLabel(kRunWarningLabel).Caption(), "Figures may be high: priority not raised");
    priority_raised_ = true;
    ClickStart();
    EXPECT_EQ(Form1->FindLabel(kRunWarningLabel).Caption(), "") << "a clean run clears it";
}

// What the dialog shows while a kernel runs, looked at from inside the kernel.
struct DialogView {
    bool showing;
    std::string figure;
    int bar;
    CursorId cursor;
};

TEST_F(StartButtonTest, DialogCountsAfterEachKernelAndGoesAtTheEnd) {
    UseProcessor("GenuineIntel0000F24_P4_Northwood_CPUID.txt");  // 40 kernels, 10 to 88
    std::vector<DialogView> seen;
    recorder_.SetHook([&](KernelId) {
        seen.push_back(DialogView{Form2->IsShowing(), Form2->FindLabel("Label4").Caption(),
                                  Form2->FindProgressBar("ProgressBar1").Position(), ApplicationCursor()});
    });

    ClickStart();

    ASSERT_EQ(seen.size(), 40u);
    // The first kernel finds the figure of the design beside a bar at 1; every
    // later one finds the figure and bar its predecessor left.
    EXPECT_EQ(seen[0].figure, "0");
    EXPECT_EQ(seen[0].bar, 1);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const int figure = 10 + 2 * static_cast<int>(i - 1);
        EXPECT_EQ(seen[i].figure, std::to_string(figure));
        EXPECT_EQ(seen[i].bar, std::min(figure, 100));
    }
    for (const DialogView& view : seen) {
        EXPECT_TRUE(view.showing);
        EXPECT_EQ(view.cursor, kCursorHourGlass);
    }
    EXPECT_FALSE(Form2->IsShowing());
    EXPECT_EQ(Form2->FindLabel("Label4").Caption(), "88");
    EXPECT_EQ(Form2->FindProgressBar("ProgressBar1").Position(), 100);

    // A second run starts from the last figure beside a bar at 1.
    seen.clear();
    ClickStart();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].figure, "88");
    EXPECT_EQ(seen[0].bar, 1);
}

TEST_F(StartButtonTest, AllFourExtensionsCountPastOneHundredWithAFullBar) {
    UseProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");
    std::vector<std::string> figures;
    recorder_.SetHook([&](KernelId) { figures.push_back(Form2->FindLabel("Label4").Caption()); });
    ClickStart();
    ASSERT_EQ(figures.size(), 46u);
    EXPECT_EQ(figures[1], "12");
    EXPECT_EQ(figures.back(), "100");
    EXPECT_EQ(Form2->FindLabel("Label4").Caption(), "102");
    EXPECT_EQ(Form2->FindProgressBar("ProgressBar1").Position(), 100);
}

TEST_F(StartButtonTest, ErrorEndsTheRunWithCursorAndPriorityRestoredAndIsShown) {
    struct Case {
        const char* where;
        bool in_kernel;  // else in the tick-rate measurement
    };
    const Case cases[] = {{"a kernel", true}, {"the tick-rate measurement", false}};
    UseProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");
    const RunSettings good = Form1->GetRunSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        messages_.clear();
        priorities_.clear();
        RunSettings settings = good;
        if (c.in_kernel) {
            recorder_.SetHook([](KernelId id) {
                if (id == K::FpuFmul) {
                    throw std::runtime_error("FMUL went wrong");
                }
            });
        } else {
            recorder_.SetHook(nullptr);
            settings.measure_tsc_per_second = []() -> std::int64_t { throw std::runtime_error("no counter"); };
        }
        Form1->SetRunSettings(settings);

        ClickStart();

        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0],
                  std::string("The benchmark run stopped: ") + (c.in_kernel ? "FMUL went wrong" : "no counter"));
        EXPECT_EQ(priorities_, (std::vector<PriorityClass>{PriorityClass::RealTime, PriorityClass::Idle}));
        EXPECT_EQ(ApplicationCursor(), kCursorDefault);
        EXPECT_EQ(WaitCursor->ShowCount(), 0);
        EXPECT_FALSE(Form2->IsShowing());
        EXPECT_FALSE(Form1->FindButton("Button3").Enabled());
        EXPECT_EQ(Form1->FindSeries("Series17").Count(), 0);
    }

    // The program goes on: the next run completes.
    recorder_.SetHook(nullptr);
    Form1->SetRunSettings(good);
    messages_.clear();
    ClickStart();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(Form1->FindSeries("Series17").Count(), 6);
    EXPECT_TRUE(Form1->FindButton("Button3").Enabled());
}

TEST(AppendRows, AddsInOrderAndLeavesEverythingAsItWasWhenASeriesIsMissing) {
    Form form("Form1");
    Series& current = form.AddChart("Chart1", Bounds{0, 0, 200, 100}).AddSeries("Series1", "Current", kRed);
    // Rows name the catalogue's series; the window's component shows them.
    const ChartRow rows[] = {{"mmx_latency.current", "PMULHW", 3}, {"mmx_latency.current", "PMULLW", 4}};
    AppendRows(form, rows);
    AppendRows(form, rows);
    ASSERT_EQ(current.Count(), 4);
    EXPECT_EQ(current.Point(3).label, "PMULLW");
    EXPECT_EQ(current.Point(3).value, 4);

    const ChartRow with_missing[] = {{"mmx_latency.current", "PSUBB", 2}, {"mmx_latency.p4", "PSUBB", 2}};
    EXPECT_THROW(AppendRows(form, with_missing), ComponentNotFound);
    EXPECT_EQ(current.Count(), 4);
}

}  // namespace
}  // namespace quintrel
