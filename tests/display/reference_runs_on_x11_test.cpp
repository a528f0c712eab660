// Runs of other machines on the charts under a real display: run files
// given on the desktop program's command line, a file dropped on the main
// window, and the shared report page as headless Chromium renders it.
// Pictures go to screenshots/ in the build folder for people to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "capture/jpeg_encoder.h"
#include "cpuinfo/processor_page.h"
#include "platform/atomic_file.h"
#include "run/benchmark.h"
#include "run/comparison.h"
#include "report/report_html.h"
#include "run/run_file.h"
#include "support/kernel_recorder.h"
#include "support/recording_run.h"
#include "support/program_windows.h"
#include "support/temp_directory.h"
#include "support/toolkit_environment.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"
#include "ui/forms.h"
#include "ui/unit1.h"
#include "x11_tools.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

constexpr int kWindowTimeoutMs = 60000;

std::string RunFileOf(const std::string& name) { return std::string(QUINTREL_TEST_DATA) + "/runs/" + name; }

fs::path Screenshots() {
    const fs::path directory = fs::path(QUINTREL_BINARY_DIR) / "screenshots";
    fs::create_directories(directory);
    return directory;
}

// Pixels of exactly this colour in the picture.
int CountColor(const PixelImage& picture, Color color) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) count += picture.At(x, y) == color ? 1 : 0;
    }
    return count;
}

Color AddedColor(std::size_t index) {
    const RunColor c = kAddedRunColors[index];
    return Color{c.r, c.g, c.b};
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ReferenceRunsOnX11, CommandLineFilesShowBesideCurrent) {
    QUINTREL_REQUIRE_DISPLAY();
    test::WorkingDirectory dir("reference_cmdline");
    test::ChildProcess program({"/bin/sh", "-c",
                                "exec \"$0\" \"$1\" \"$2\" \"$3\" 2>stderr.txt",
                                std::string(QUINTREL_BINARY_DIR) + "/app/quintrel", RunFileOf("turin-vm.json"),
                                RunFileOf("pentium4-northwood.json"), "not-there.json"});
    const std::vector<unsigned long> windows = test::VisibleWindowsOfPid(program.Pid(), kWindowTimeoutMs);
    ASSERT_EQ(windows.size(), 1u);
    // The first activation measures the clock for about a second; the
    // charts are drawn by then.
    PixelImage shot;
    for (int attempt = 0; attempt < 60; ++attempt) {
        test::Pause(500);
        const Bounds frame = test::OuterFrame(windows.front());
        shot = GrabScreenArea(frame.left, frame.top, frame.width, frame.height);
        if (CountColor(shot, AddedColor(0)) > 0 && CountColor(shot, AddedColor(1)) > 0) break;
    }
    SaveJpeg(ToRgbImage(shot), (Screenshots() / "reference-runs-command-line.jpg").string());
    // Both runs' bars on the MMX latency chart, in their own colours.
    EXPECT_GT(CountColor(shot, AddedColor(0)), 200);
    EXPECT_GT(CountColor(shot, AddedColor(1)), 200);
    EXPECT_EQ(CountColor(shot, AddedColor(2)), 0);
    EXPECT_LT(CountColor(shot, kRed), 1000);  // no "Current" bars before a run
    // "start" (424, 586, 75 x 25 in the client area) runs this machine's
    // kernels; the "Current" bars join the added runs' bars.
    test::Shell("xdotool mousemove --window " + std::to_string(windows.front()) + " 460 598 click 1");
    for (int attempt = 0; attempt < 240 && CountColor(shot, kRed) < 1000; ++attempt) {
        test::Pause(500);
        const Bounds frame = test::OuterFrame(windows.front());
        shot = GrabScreenArea(frame.left, frame.top, frame.width, frame.height);
    }
    SaveJpeg(ToRgbImage(shot), (Screenshots() / "reference-runs-after-run.jpg").string());
    EXPECT_GT(CountColor(shot, kRed), 1000);
    EXPECT_GT(CountColor(shot, AddedColor(0)), 200);

    // The file that is not there is named, and the program started anyway.
    EXPECT_EQ(ReadAll(dir.Path() / "stderr.txt").find("quintrel: not-there.json: no such file\n") ==
                  std::string::npos,
              false)
        << ReadAll(dir.Path() / "stderr.txt");
}

class ReferenceRunsInProgram : public testing::Test {
protected:
    void SetUp() override {
        QUINTREL_REQUIRE_DISPLAY();
        windows_.emplace(messages_);
    }
    std::vector<std::string> messages_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(ReferenceRunsInProgram, DroppedFileAddsASeriesAndTheReportCarriesIt) {
    test::WorkingDirectory dir("reference_drop");
    // A run of recording kernels first: every slot holds its index + 1.
    test::KernelRecorder recorder;
    const auto table = recorder.Table();
    Form1->SetRunSettings(test::RecordingRunSettings(table));
    Form1->Show();
    Form1->FindButton("Button1").Click();
    ASSERT_TRUE(messages_.empty()) << messages_.front();

    Form1->DropFiles({RunFileOf("pentium4-northwood.json")});
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    const Series& added = Form1->FindSeries("Chart2Run1");
    EXPECT_EQ(added.Title(), "Intel(R) Pe...PU 1.60GHz");
    ASSERT_EQ(added.Count(), 5);
    EXPECT_EQ(added.Point(0).label, "FSQRT");
    EXPECT_DOUBLE_EQ(added.Point(0).value, 61.04);

    // A file that is not a run file changes nothing and is named.
    std::ofstream("notes.json") << "{\"hello\": 1}";
    Form1->DropFiles({(dir.Path() / "notes.json").string()});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_.front().find("notes.json: not a run file"), std::string::npos) << messages_.front();
    EXPECT_EQ(Form1->GetReferenceRuns().Runs().size(), 1u);

    Form1->RepaintNow();
    test::Pause(150);
    const Bounds frame = test::OuterFrame(Form1->NativeWindowId());
    const PixelImage shot = GrabScreenArea(frame.left, frame.top, frame.width, frame.height);
    SaveJpeg(ToRgbImage(shot), (Screenshots() / "reference-runs-dropped.jpg").string());
    EXPECT_GT(CountColor(shot, AddedColor(0)), 200);

    // The report button writes the run and the shared page beside report.htm.
    Form1->FindButton("Button3").Click();
    ASSERT_TRUE(messages_.size() == 1u) << messages_.back();
    const RunRecord saved = LoadRunFile("run.json");
    EXPECT_EQ(saved.program, "quintrel");
    EXPECT_DOUBLE_EQ(*saved.Find(KernelId::FpuFsqrt)->ticks, SlotIndex(KernelId::FpuFsqrt) + 1.0);
    const std::string html = ReadAll("quintrel-report.html");
    EXPECT_NE(html.find("Intel(R) Pentium(R) 4 CPU 1.60GHz"), std::string::npos);
    Form* const shown[] = {Form2, Form3, Form4, Form5, Form6, Form7};
    for (Form* form : shown) form->Hide();
}

// Headless Chromium's picture of a page at a window width; the PNG's width,
// or 0 when Chromium wrote none.
int RenderWithChromium(const fs::path& page, const fs::path& picture, int width, int height) {
    const fs::path profile = fs::temp_directory_path() / ("quintrel_chromium_" + std::to_string(::getpid()));
    fs::remove_all(profile);
    test::Shell("timeout 180 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                "--disable-background-networking --disable-component-update --disable-sync --hide-scrollbars "
                "--user-data-dir=" + profile.string() + " --window-size=" + std::to_string(width) + "," +
                std::to_string(height) + " --screenshot=" + picture.string() + " file://" + page.string() +
                " >/dev/null 2>&1");
    fs::remove_all(profile);
    const std::string png = ReadAll(picture);
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return 0;
    return (static_cast<unsigned char>(png[16]) << 24) | (static_cast<unsigned char>(png[17]) << 16) |
           (static_cast<unsigned char>(png[18]) << 8) | static_cast<unsigned char>(png[19]);
}

TEST(SharedReportInChromium, RendersWideAndNarrow) {
    QUINTREL_REQUIRE_DISPLAY();
    if (test::Shell("command -v chromium").empty()) GTEST_SKIP() << "chromium is not installed";
    ProcessorPage page;
    PageSources sources;
    sources.measure_clock = [](std::int32_t) { return 2400.5f; };
    sources.decimal_separator = [] { return '.'; };
    FormActivate(page, sources);
    const SharedReport report{&page, LoadRunFile(RunFileOf("turin-vm.json")),
                              {LoadRunFile(RunFileOf("pentium4-northwood.json"))}};
    const fs::path directory = Screenshots();
    const fs::path html = directory / kSharedReportFile;
    WriteFileReplacing(html.string(), SharedReportHtml(report));
    EXPECT_EQ(RenderWithChromium(html, directory / "quintrel-report-wide.png", 1000, 4200), 1000);
    EXPECT_EQ(RenderWithChromium(html, directory / "quintrel-report-narrow.png", 420, 4200), 420);

    // What Chromium made of the page: every table and picture parsed.
    const std::string dom = test::Shell(
        "timeout 180 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync --user-data-dir=$(mktemp -d) "
        "--dump-dom file://" + html.string() + " 2>/dev/null");
    std::size_t pictures = 0;
    for (std::size_t at = dom.find("<svg"); at != std::string::npos; at = dom.find("<svg", at + 1)) ++pictures;
    EXPECT_EQ(pictures, 7u);
    EXPECT_NE(dom.find("Throughput: millions of iterations per second"), std::string::npos);
}

}  // namespace
}  // namespace quintrel
