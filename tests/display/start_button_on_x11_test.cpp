// "start" clicked on a real X server with a window manager: the dialog on
// the screen while the kernels run, the activation handed back when it goes,
// the charts, the priority, clicks made during the run, a second run.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "run/benchmark.h"
#include "support/fixtures.h"
#include "support/kernel_recorder.h"
#include "support/program_windows.h"
#include "support/toolkit_environment.h"
#include "ui/forms.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "ui/waitcursor.h"
#include "x11_tools.h"

// Qt last: its "slots" keyword would clash with the result slots of the kernels.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace quintrel {
namespace {

using test::Pause;

constexpr std::int64_t kTicksPerSecond = 2'000'000'000;
constexpr int kRunTimeoutMs = 20000;

// What the main window's activation handler found when it ran.
struct Activation {
    bool dialog_showing;
    int latency_rows;  // rows of Series1 at that moment
    std::size_t kernels_done;
};

void ClickAt(int x, int y) {
    test::Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// The screen's pixels of a window's client area equal what the window drew.
bool DrawnOnScreen(const Form& form) {
    const Bounds client = test::ClientArea(form.NativeWindowId());
    const PixelImage drawn = form.Grab();
    const PixelImage shot = GrabScreenArea(client.left, client.top, drawn.Width(), drawn.Height());
    if (shot.Width() != drawn.Width() || shot.Height() != drawn.Height() || drawn.Width() == 0) {
        return false;
    }
    for (int y = 0; y < drawn.Height(); ++y) {
        for (int x = 0; x < drawn.Width(); ++x) {
            if (!(shot.At(x, y) == drawn.At(x, y))) {
                return false;
            }
        }
    }
    return true;
}

class StartButtonOnX11 : public testing::Test {
protected:
    void SetUp() override {
        QUINTREL_REQUIRE_DISPLAY();
        windows_.emplace(messages_);
        Form1->SetOnActivate([this] {
            activations_.push_back(
                Activation{Form2->IsShowing(), Form1->FindSeries("Series1").Count(), recorder_.Log().size()});
        });
        settings_.set_priority = [this](PriorityClass cls) { priorities_.push_back(cls); };
        settings_.measure_tsc_per_second = [] { return kTicksPerSecond; };
    }

    void TearDown() override {
        windows_.reset();
        source_.reset();
        KernelResult = KernelResultSlots{};
    }

    void UseRecordedProcessor(const std::string& dump) {
        recording_ = std::make_unique<RecordedCpuid>(test::LoadRecordedCpu(dump));
        source_ = std::make_unique<ScopedCpuidSource>(*recording_);
        ReadExtendedFeatures();
        settings_.kernels = KernelTable(table_);
    }

    void ShowMainWindow() {
        Form1->SetRunSettings(settings_);
        Form1->Show();
        ASSERT_TRUE(Application::WaitUntil([this] { return activations_.size() == 1; }, 3000));
    }

    // The centre of "start" on the screen.
    static std::pair<int, int> StartButtonCentre() {
        const Bounds client = test::ClientArea(Form1->NativeWindowId());
        const Bounds button = Form1->FindButton("Button1").GetBounds();
        return {client.left + button.left + button.width / 2, client.top + button.top + button.height / 2};
    }

    // Clicks "start" as the user does and lets the program handle the click.
    void ClickStartAndWait(std::size_t kernels_when_done) {
        const auto [x, y] = StartButtonCentre();
        ClickAt(x, y);
        for (int waited = 0; waited < kRunTimeoutMs && recorder_.Log().size() < kernels_when_done; waited += 20) {
            Pause(20);
        }
        // Anything left in the queue comes now.
        Pause(300);
    }

    test::KernelRecorder recorder_;
    std::array<KernelEntry, kKernelSlotCount> table_ = test::KernelRecorder::Table();
    RunSettings settings_;
    std::unique_ptr<RecordedCpuid> recording_;
    std::unique_ptr<ScopedCpuidSource> source_;
    std::vector<PriorityClass> priorities_;
    std::vector<std::string> messages_;
    std::vector<Activation> activations_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(StartButtonOnX11, ClickedStartShowsTheDialogHandsActivationBackAndFillsTheCharts) {
    UseRecordedProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");  // 46 kernels
    ShowMainWindow();

    bool dialog_on_screen = false;
    std::vector<std::string> figures;
    recorder_.SetHook([&](KernelId) {
        figures.push_back(Form2->FindLabel("Label4").Caption());
        if (figures.size() == 1) {
            // Drawn before the first kernel, with no event loop running.
            dialog_on_screen = Form2->IsShowing() && DrawnOnScreen(*Form2);
        }
        if (figures.size() == 20) {
            // The user clicks "start" again and presses a key while the run
            // lasts: neither may act once it ends.
            const auto [x, y] = StartButtonCentre();
            ClickAt(x, y);
            test::Shell("xdotool key space");
        }
    });

    ClickStartAndWait(46);

    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(dialog_on_screen);
    ASSERT_EQ(figures.size(), 46u);
    EXPECT_EQ(figures[1], "12");
    EXPECT_EQ(figures[45], "100");
    EXPECT_EQ(recorder_.Log().size(), 46u) << "a click made during the run started another";
    EXPECT_FALSE(Form2->IsShowing());
    EXPECT_TRUE(Form1->IsActive());

    // One activation more, at the moment the dialog went: after the last
    // kernel, before the charts were filled.
    ASSERT_EQ(activations_.size(), 2u);
    EXPECT_FALSE(activations_[1].dialog_showing);
    EXPECT_EQ(activations_[1].latency_rows, 0);
    EXPECT_EQ(activations_[1].kernels_done, 46u);

    EXPECT_EQ(Form1->FindSeries("Series1").Count(), 6);
    EXPECT_EQ(Form1->FindSeries("Series23").Count(), 7);
    EXPECT_EQ(priorities_, (std::vector<PriorityClass>{PriorityClass::RealTime, PriorityClass::Idle}));
    EXPECT_EQ(ApplicationCursor(), kCursorDefault);
    EXPECT_TRUE(Form1->FindButton("Button3").Enabled());

    // A second click runs everything again and doubles the rows.
    recorder_.SetHook(nullptr);
    ClickStartAndWait(92);
    EXPECT_EQ(recorder_.Log().size(), 92u);
    EXPECT_EQ(activations_.size(), 3u);
    EXPECT_EQ(Form1->FindSeries("Series1").Count(), 12);
    EXPECT_EQ(Form1->FindSeries("Series23").Count(), 14);
    EXPECT_EQ(priorities_.size(), 4u);
    EXPECT_EQ(priorities_.back(), PriorityClass::Idle);
    EXPECT_FALSE(Form2->IsShowing());
}

TEST_F(StartButtonOnX11, ActivationMovesAsDesignedWhenTheWindowManagerIsSlow) {
    const pid_t window_manager = test::WindowManagerPid();
    if (window_manager <= 0) {
        GTEST_SKIP() << "no openbox runs on this display";
    }
    UseRecordedProcessor("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    ShowMainWindow();
    // The window manager stops answering for a while, as on a loaded machine,
    // when "start" is clicked and again while the last kernel runs: it maps
    // and focuses the dialog late, and moves the focus back long after the
    // dialog has gone.
    bool dialog_active_first = false;
    std::size_t kernels = 0;
    recorder_.SetHook([&](KernelId) {
        if (++kernels == 1) {
            dialog_active_first = Form2->IsActive();
        }
        if (kernels == 40) {  // the last of MMX, FPU, SSE and SSE2
            test::StallWindowManager(window_manager, 1000);
        }
    });

    test::StallWindowManager(window_manager, 1500);
    Form1->FindButton("Button1").Click();

    ASSERT_EQ(recorder_.Log().size(), 40u);
    EXPECT_TRUE(dialog_active_first) << "the kernels started before the dialog was the active window";
    ASSERT_EQ(activations_.size(), 2u);
    EXPECT_FALSE(activations_[1].dialog_showing);
    EXPECT_EQ(activations_[1].latency_rows, 0) << "the charts were filled before the activation came back";
    EXPECT_TRUE(Form1->IsActive());
    EXPECT_EQ(Form1->FindSeries("Series1").Count(), 6);
}

TEST_F(StartButtonOnX11, RealKernelsOfThisProcessorFillTheCharts) {
    // The processor's own answers and kernels; only the priority and the
    // second of sleep are left out.
    ReadExtendedFeatures();
    ShowMainWindow();

    Form1->FindButton("Button1").Click();

    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(activations_.size(), 2u);
    const Series& fpu = Form1->FindSeries("Series4");
    ASSERT_EQ(fpu.Count(), 5);
    for (int i = 0; i < fpu.Count(); ++i) {
        EXPECT_GT(fpu.Point(i).value, 0) << fpu.Point(i).label;
    }
    EXPECT_EQ(Form1->FindSeries("Series19").Count(), 5);
    EXPECT_EQ(priorities_, (std::vector<PriorityClass>{PriorityClass::RealTime, PriorityClass::Idle}));
    // The window still paints once the run is over (MMX state cleared, x87
    // as it was), the new bars included.
    Pause(300);
    EXPECT_TRUE(DrawnOnScreen(*Form1));
}

TEST_F(StartButtonOnX11, ErrorBoxOfTheActivationInsideTheRunTakesTheUsersKey) {
    UseRecordedProcessor("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    ShowMainWindow();
    // The processor page fails when the dialog hands the activation back;
    // its error box opens while the run still blocks input.
    int failures = 0;
    Form1->SetOnActivate([&failures] {
        if (failures++ == 0) {
            throw std::runtime_error("The processor page could not be filled");
        }
    });
    Application::SetErrorSink(nullptr);
    bool box_seen = false;
    bool forced = false;
    QTimer rescue;  // closes the box should the user's key not reach it
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&forced] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            forced = true;
            box->close();
        }
    });
    recorder_.SetHook([&](KernelId id) {
        if (id == KernelId::Sse2Sqrtsd) {  // the last kernel
            rescue.start(10000);
        }
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&box_seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box_seen && box != nullptr && QApplication::activeWindow() == box) {
            box_seen = true;
            test::Shell("xdotool key Escape");
        }
    });
    watch.start(50);

    Form1->FindButton("Button1").Click();

    EXPECT_TRUE(box_seen);
    EXPECT_FALSE(forced) << "the error box did not take the key";
    EXPECT_EQ(Form1->FindSeries("Series1").Count(), 6);
    EXPECT_EQ(priorities_.back(), PriorityClass::Idle);
    EXPECT_EQ(ApplicationCursor(), kCursorDefault);
}

}  // namespace
}  // namespace quintrel
