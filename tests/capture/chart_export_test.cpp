#include <gtest/gtest.h>

#include "capture/chart_export.h"
#include "platform/atomic_file.h"
#include "fake_screen.h"
#include "support/jpeg_facts.h"
#include "support/temp_directory.h"
#include "toolkit/controls.h"
#include "ui/unit1.h"

namespace quintrel {
namespace {

using test::FakeScreen;

TEST(ChartPictureNames, EveryPairOfActiveSubPagesNamesItsTwoFiles) {
    struct Case {
        const char* latency;
        const char* throughput;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"TabSheet4", "TabSheet9", {"LatenceMMX.jpg", "InstprsecMMX.jpg"}},
        {"TabSheet5", "TabSheet9", {"Latencefpu.jpg", "InstprsecMMX.jpg"}},
        {"TabSheet6", "TabSheet11", {"LatenceSSE.jpg", "Instprsecfpu.jpg"}},
        {"TabSheet7", "TabSheet12", {"LatenceSSE2int.jpg", "InstprsecSSE.jpg"}},
        {"TabSheet8", "TabSheet13", {"LatenceSSE2fpu.jpg", "InstprsecSSE2int.jpg"}},
        {"TabSheet3", "TabSheet14", {"Latence3DNOW.jpg", "InstprsecSSE2fpu.jpg"}},
        {"TabSheet4", "TabSheet15", {"LatenceMMX.jpg", "Instprsec3DNOW.jpg"}},
        // A sheet of the other control names nothing.
        {"TabSheet9", "TabSheet4", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latency) + " / " + c.throughput);
        EXPECT_EQ(ChartPictureFiles(c.latency, c.throughput), c.files);
    }
}

// The export on the real main window, with a screen that records its reads.
class ChartExport : public testing::Test {
protected:
    void SetUp() override {
        window_.SetBounds(Bounds{37, 21, 604, 647});
        screen_->on_read = [this] { pages_in_view_.push_back(MainPage()); };
    }

    std::vector<std::string> Export() {
        return ExportChartPictures(capture_, window_, window_.FindTabSheet("TabSheet1"),
                                   window_.FindPageControl("PageControl2"), window_.FindTabSheet("TabSheet2"),
                                   window_.FindPageControl("PageControl3"));
    }
    std::string MainPage() const { return window_.FindPageControl("PageControl1").ActivePage().Name(); }

    test::WorkingDirectory dir_{"chart_export"};
    TForm1 window_;
    std::shared_ptr<FakeScreen> screen_ = std::make_shared<FakeScreen>();
    TScreenCapture capture_{screen_};
    // The main window's page in view at each read of the screen.
    std::vector<std::string> pages_in_view_;
};

TEST_F(ChartExport, TwoCapturesFromTheWindowCornerNamedAfterTheActiveSubPages) {
    // "Inst. Latency" on "FPU", "Inst pr sec" left on its first sub-page.
    window_.FindPageControl("PageControl2").SetActivePage(window_.FindTabSheet("TabSheet5"));
    const Bounds frame = window_.GetBounds();
    capture_.SetJPeg(false);
    EXPECT_EQ(Export(), (std::vector<std::string>{"Latencefpu.jpg", "InstprsecMMX.jpg"}));

    EXPECT_TRUE(capture_.JPeg());
    const FakeScreen::Read expected{frame.left, frame.top, 600, 610};
    EXPECT_EQ(screen_->reads, (std::vector<FakeScreen::Read>{expected, expected}));
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"InstprsecMMX.jpg", "Latencefpu.jpg"}));
    test::ExpectProgramJpeg(test::ReadBytes("Latencefpu.jpg"), 600, 610);
    test::ExpectProgramJpeg(test::ReadBytes("InstprsecMMX.jpg"), 600, 610);
}

TEST_F(ChartExport, EachPictureIsTakenWithItsPageInViewAndTheUsersPageComesBack) {
    // Whichever page the user has in view, the latency picture shows
    // "Inst. Latency" and the throughput picture "Inst pr sec".
    for (const char* users_page : {"TabSheet1", "TabSheet2", "TabSheet10"}) {
        SCOPED_TRACE(users_page);
        window_.FindPageControl("PageControl1").SetActivePage(window_.FindTabSheet(users_page));
        pages_in_view_.clear();
        Export();
        EXPECT_EQ(pages_in_view_, (std::vector<std::string>{"TabSheet1", "TabSheet2"}));
        EXPECT_EQ(MainPage(), users_page);
    }
}

TEST_F(ChartExport, ALaterClickReplacesThePairOfItsSubPages) {
    window_.FindPageControl("PageControl2").SetActivePage(window_.FindTabSheet("TabSheet3"));
    window_.FindPageControl("PageControl3").SetActivePage(window_.FindTabSheet("TabSheet13"));
    Export();
    Export();
    window_.FindPageControl("PageControl3").SetActivePage(window_.FindTabSheet("TabSheet15"));
    Export();
    EXPECT_EQ(dir_.Files(),
              (std::vector<std::string>{"Instprsec3DNOW.jpg", "InstprsecSSE2int.jpg", "Latence3DNOW.jpg"}));
    EXPECT_EQ(screen_->reads.size(), 6u);
}

TEST_F(ChartExport, AFailedWriteStopsWithTheEarlierFilesIntact) {
    // "Inst pr sec" on its first sub-page, whose name is taken by a directory.
    std::filesystem::create_directory("InstprsecMMX.jpg");
    window_.FindPageControl("PageControl1").SetActivePage(window_.FindTabSheet("TabSheet10"));
    EXPECT_THROW(Export(), FileWriteError);
    EXPECT_EQ(MainPage(), "TabSheet10") << "the user's page is back after a failure";
    test::ExpectProgramJpeg(test::ReadBytes("LatenceMMX.jpg"), 600, 610);
    EXPECT_TRUE(std::filesystem::is_directory("InstprsecMMX.jpg"));
}

}  // namespace
}  // namespace quintrel
