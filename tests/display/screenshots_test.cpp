// Pictures of every page of the main window and of the six secondary windows
// after a run of this machine's kernels, as the screen shows them (frames
// included), written to screenshots/ in the build folder for people to look
// at. The test itself checks only that each picture is the window's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/jpeg_encoder.h"
#include "capture/screen_capture.h"
#include "run/benchmark.h"
#include "run/run_file.h"
#include "support/kernel_recorder.h"
#include "support/recording_run.h"
#include "support/program_windows.h"
#include "support/temp_directory.h"
#include "support/toolkit_environment.h"
#include "ui/forms.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"
#include "x11_tools.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

class Screenshots : public testing::Test {
protected:
    void SetUp() override {
        QUINTREL_REQUIRE_DISPLAY();
        windows_.emplace(messages_);
        directory_ = fs::path(QUINTREL_BINARY_DIR) / "screenshots";
        fs::create_directories(directory_);
    }

    // The window's outer frame as the screen shows it, saved as <name>.jpg.
    void Photograph(const Form& form, const std::string& name) {
        test::Pause(150);  // let the window manager finish drawing the frame
        const Bounds frame = test::OuterFrame(form.NativeWindowId());
        const PixelImage shot = GrabScreenArea(frame.left, frame.top, frame.width, frame.height);
        ASSERT_EQ(shot.Width(), frame.width) << name;
        ASSERT_EQ(shot.Height(), frame.height) << name;
        SaveJpeg(ToRgbImage(shot), (directory_ / (name + ".jpg")).string());
        EXPECT_EQ(frame.width, form.DesignedOuterWidth()) << name;
        EXPECT_EQ(frame.height, form.DesignedOuterHeight()) << name;
    }

    fs::path directory_;
    std::vector<std::string> messages_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(Screenshots, PagesAndWindowsAfterARun) {
    // This machine's kernels at their full count; the priority stays as it is.
    RunSettings settings;
    settings.set_priority = [](PriorityClass) {};
    Form1->SetRunSettings(settings);
    Form1->Show();
    Form1->FindButton("Button1").Click();
    ASSERT_TRUE(messages_.empty()) << messages_.front();

    PageControl& main_pages = Form1->FindPageControl("PageControl1");
    const std::vector<std::pair<int, std::string>> pages = {
        {0, "main-inst-latency"}, {1, "main-inst-pr-sec"}, {2, "main-cpuid"}};
    for (const auto& [index, name] : pages) {
        main_pages.SetActivePageIndex(index);
        Form1->RepaintNow();
        Photograph(*Form1, name);
    }
    main_pages.SetActivePageIndex(0);

    Form* const windows[] = {Form2, Form3, Form4, Form5, Form6, Form7};
    for (int i = 0; i < 6; ++i) {
        windows[i]->Show();
        windows[i]->RepaintNow();
        Photograph(*windows[i], "form" + std::to_string(i + 2));
        windows[i]->Hide();
    }
    std::cout << "pictures in " << directory_.string() << '\n';
}

TEST_F(Screenshots, CrowdedChartsAndTheReportsNote) {
    // Four runs of other machines beside two runs of recording kernels: the
    // most bars the charts hold. Each added run under a brand of its own.
    test::WorkingDirectory dir("screenshots_crowded");
    const RunRecord base = LoadRunFile(std::string(QUINTREL_TEST_DATA) + "/runs/pentium4-northwood.json");
    std::vector<std::string> files;
    for (int i = 1; i <= 4; ++i) {
        RunRecord run = base;
        run.processor.brand = "Intel(R) Pentium(R) 4 CPU " + std::to_string(i) + ".60GHz";
        files.push_back((dir.Path() / ("run" + std::to_string(i) + ".json")).string());
        SaveRunFile(files.back(), run);
    }
    test::KernelRecorder recorder;
    const auto table = recorder.Table();
    Form1->SetRunSettings(test::RecordingRunSettings(table));
    Form1->Show();
    Form1->AddReferenceRuns(files);
    Form1->FindButton("Button1").Click();
    Form1->FindButton("Button1").Click();
    ASSERT_TRUE(messages_.empty()) << messages_.front();

    PageControl& latency = Form1->FindPageControl("PageControl2");
    const std::vector<std::pair<int, std::string>> pages = {{3, "crowded-sse2-integer"}, {5, "crowded-3dnow"}};
    for (const auto& [index, name] : pages) {
        latency.SetActivePageIndex(index);
        Form1->RepaintNow();
        Photograph(*Form1, name);
    }
    latency.SetActivePageIndex(0);

    // "make html report": the bottom row names the files written.
    Form1->FindButton("Button3").Click();
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    Form* const windows[] = {Form2, Form3, Form4, Form5, Form6, Form7};
    for (Form* form : windows) form->Hide();
    Form1->RepaintNow();
    Photograph(*Form1, "after-report");
}

}  // namespace
}  // namespace quintrel
