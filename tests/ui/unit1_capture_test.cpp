// The monitor picture's export and "make html report" on the real windows,
// with the screen as this platform can read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/designed_page.h"
#include "support/jpeg_facts.h"
#include "support/program_windows.h"
#include "support/temp_directory.h"
#include "ui/chart_filling.h"
#include "ui/forms.h"
#include "toolkit/controls.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

class Unit1Capture : public testing::Test {
protected:
    void SetUp() override {
        windows_.emplace(errors_);
        Form1->SetOnActivate([] {});
        Form1->Show();
        // "make html report" as it is once a run has completed.
        Form1->FindButton("Button3").SetEnabled(true);
    }
    test::WorkingDirectory dir_{"unit1_capture"};
    std::vector<std::string> errors_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(Unit1Capture, TheMonitorPictureSavesTheActiveSubPagesOfBothChartPages) {
    Form1->FindPageControl("PageControl2").SetActivePage(Form1->FindTabSheet("TabSheet8"));
    Form1->FindPageControl("PageControl3").SetActivePage(Form1->FindTabSheet("TabSheet12"));
    // A warning of the last run shares the room with the note of the files.
    Label& warning = Form1->FindLabel(kRunWarningLabel);
    warning.SetCaption("Figures may be high: the machine was busy");
    Form1->FindImage("Image1").Click();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"InstprsecSSE.jpg", "LatenceSSE2fpu.jpg"}));
    for (const std::string& file : dir_.Files()) {
        SCOPED_TRACE(file);
        test::ExpectProgramJpeg(test::ReadBytes(file), 600, 610);
    }
    Label& files = Form1->FindLabel("StatusFiles");
    Label& folder = Form1->FindLabel("StatusFolder");
    EXPECT_EQ(files.Caption(), "Saved LatenceSSE2fpu.jpg, InstprsecSSE.jpg");
    EXPECT_EQ(folder.Caption(), "in " + dir_.Path().string());
    // Both texts fit the room left of the monitor picture.
    EXPECT_LE(files.Left() + files.Width(), 284);
    EXPECT_LE(folder.Left() + folder.Width(), 284);
    EXPECT_FALSE(warning.Visible());
    // For a few seconds only; then the warning is back.
    EXPECT_TRUE(Application::WaitUntil([&] { return files.Caption().empty() && folder.Caption().empty(); },
                                       TForm1::kStatusMilliseconds + 10000));
    EXPECT_TRUE(Application::WaitUntil([&] { return warning.Visible(); }, 1000));
    EXPECT_EQ(warning.Caption(), "Figures may be high: the machine was busy");
    warning.SetCaption("");
}

TEST_F(Unit1Capture, TheReportWritesSixWindowPicturesThePageAndWhatItShows) {
    Form1->FindButton("Button3").Click();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg",
                                                      "clearpixel.gif", "cpuid.jpg", "report.htm"}));
    for (const char* file : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"}) {
        SCOPED_TRACE(file);
        test::ExpectProgramJpeg(test::ReadBytes(file), 574, 280);
    }
    EXPECT_EQ(test::ReadBytes("report.htm"), ReportPageText());
    // The progress dialog goes once photographed; the chart windows stay.
    EXPECT_FALSE(Form2->IsShowing());
    for (const Form* window : std::vector<const Form*>{Form3, Form4, Form5, Form6, Form7}) {
        EXPECT_TRUE(window->IsShowing()) << window->Name();
    }
    // The bottom row says what was written where.
    EXPECT_EQ(Form1->FindLabel("StatusFiles").Caption(),
              "Saved report.htm, 1.jpg to 6.jpg, cpuid.jpg, clearpixel.gif");
    EXPECT_EQ(Form1->FindLabel("StatusFolder").Caption(), "in " + dir_.Path().string());
    // The main window's pages are left as they were.
    EXPECT_EQ(Form1->FindPageControl("PageControl1").ActivePage().Name(), "TabSheet1");
}

TEST_F(Unit1Capture, AReportThatCannotWriteSaysWhyAndPutsTheWindowsAway) {
    fs::create_directory("1.jpg");
    Form1->FindButton("Button3").Click();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("1.jpg"), std::string::npos) << errors_[0];
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"1.jpg"}));
    for (const Form* window : std::vector<const Form*>{Form2, Form3, Form4, Form5, Form6, Form7}) {
        EXPECT_FALSE(window->IsShowing()) << window->Name();
    }
}

}  // namespace
}  // namespace quintrel
