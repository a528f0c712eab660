#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "capture/html_report.h"
#include "report/designed_page.h"
#include "fake_screen.h"
#include "platform/atomic_file.h"
#include "support/jpeg_facts.h"
#include "support/temp_directory.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;
using test::FakeScreen;

// A main window with a page to photograph and six small windows at known
// places, captured from a screen that records its reads.
class HtmlReport : public testing::Test {
protected:
    void SetUp() override {
        main_.SetOuterSize(300, 200);
        main_.AddPanel("Page", Bounds{0, 0, 120, 90}, "cpu");
        for (int i = 0; i < 6; ++i) {
            auto window = std::make_unique<Form>("Window" + std::to_string(i + 2));
            window->SetOuterSize(200 + 10 * i, 100);
            window->SetPlacement(Placement::Designed, 20 * i, 10 * i);
            windows_[static_cast<std::size_t>(i)] = window.get();
            owned_.push_back(std::move(window));
        }
        main_.Show();
    }

    void Report() {
        MakeHtmlReport(capture_, main_, windows_, main_.FindPanel("Page"),
                       [this](PriorityClass c) { priorities_.push_back(c); });
    }

    test::WorkingDirectory dir_{"html_report"};
    Form main_{"Main"};
    std::vector<std::unique_ptr<Form>> owned_;
    std::array<Form*, 6> windows_{};
    std::shared_ptr<FakeScreen> screen_ = std::make_shared<FakeScreen>();
    TScreenCapture capture_{screen_};
    std::vector<PriorityClass> priorities_;
};

TEST_F(HtmlReport, CapturesEachWindowFromItsCornerAndWritesThePageWithItsPictures) {
    Report();
    ASSERT_EQ(screen_->reads.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Bounds frame = windows_[i]->GetBounds();
        EXPECT_EQ(screen_->reads[i], (FakeScreen::Read{frame.left, frame.top, 574, 280}));
        EXPECT_TRUE(windows_[i]->IsShowing()) << "the windows stay on the screen";
        test::ExpectProgramJpeg(test::ReadBytes(kReportPictureFiles[i]), 574, 280);
    }
    EXPECT_EQ(test::ReadBytes("report.htm"), ReportPageText());
    EXPECT_EQ(test::ReadBytes("clearpixel.gif"), ClearPixelGif());
    test::ExpectProgramJpeg(test::ReadBytes("cpuid.jpg"), 120, 90);
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg",
                                                      "clearpixel.gif", "cpuid.jpg", "report.htm"}));
    EXPECT_EQ(priorities_, (std::vector<PriorityClass>{PriorityClass::Normal, PriorityClass::Idle}));
}

TEST_F(HtmlReport, EveryPictureThePageRefersToIsWritten) {
    Report();
    const std::string page = ReportPageText();
    std::vector<std::string> sources;
    for (std::size_t at = 0; (at = page.find("src=\"", at)) != std::string::npos;) {
        at += 5;
        sources.push_back(page.substr(at, page.find('"', at) - at));
    }
    for (std::size_t at = 0; (at = page.find("SRC=\"", at)) != std::string::npos;) {
        at += 5;
        sources.push_back(page.substr(at, page.find('"', at) - at));
    }
    ASSERT_EQ(sources.size(), 2u);
    for (const std::string& source : sources) {
        EXPECT_TRUE(fs::is_regular_file(dir_.Path() / source)) << source;
    }
}

TEST_F(HtmlReport, AFailedWriteHidesTheWindowsItShowedAndLeavesTheIdleClass) {
    // The fourth picture's name is taken by a directory.
    fs::create_directory("4.jpg");
    windows_[1]->Show();  // already on the screen before the report
    EXPECT_THROW(Report(), FileWriteError);
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
    EXPECT_TRUE(fs::is_directory("4.jpg"));
    test::ExpectProgramJpeg(test::ReadBytes("3.jpg"), 574, 280);
    EXPECT_FALSE(windows_[0]->IsShowing());
    EXPECT_TRUE(windows_[1]->IsShowing());
    EXPECT_FALSE(windows_[2]->IsShowing());
    EXPECT_FALSE(windows_[3]->IsShowing());
    EXPECT_FALSE(windows_[4]->IsShowing()) << "never reached";
    EXPECT_EQ(priorities_, (std::vector<PriorityClass>{PriorityClass::Normal, PriorityClass::Idle}));
}

TEST_F(HtmlReport, AnEarlierPageSurvivesAFailureToReplaceIt) {
    Report();
    // The spacer's name now taken by a directory: the pictures are
    // replaced, the page is not written again.
    fs::remove("clearpixel.gif");
    fs::create_directory("clearpixel.gif");
    { std::ofstream("report.htm") << "earlier page"; }
    EXPECT_THROW(Report(), FileWriteError);
    EXPECT_EQ(test::ReadBytes("report.htm"), "earlier page");
}

}  // namespace
}  // namespace quintrel
