#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "capture/screen_capture.h"
#include "fake_screen.h"
#include "platform/atomic_file.h"
#include "support/jpeg_facts.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;
using test::FakeScreen;
using test::PixelOf;

class ScreenCaptureTest : public testing::Test {
protected:
    std::shared_ptr<FakeScreen> screen_ = std::make_shared<FakeScreen>();
    TScreenCapture capture_{screen_};
};

TEST_F(ScreenCaptureTest, CapturesLeftRightTopBottomFromTheScreen) {
    capture_.SetJPeg(true);
    // Left 100, right 700, top 50, bottom 660.
    capture_.CaptureArea(100, 700, 50, 660, false);
    ASSERT_EQ(screen_->reads, (std::vector<FakeScreen::Read>{{100, 50, 600, 610}}));
    const RgbImage& shot = capture_.Shot2().Pixels();
    EXPECT_EQ(shot.width, 600);
    EXPECT_EQ(shot.height, 610);
    EXPECT_EQ(PixelOf(shot, 0, 0), FakeScreen::ColourAt(100, 50));
    EXPECT_EQ(PixelOf(shot, 599, 609), FakeScreen::ColourAt(699, 659));
    EXPECT_TRUE(capture_.Shot1().Empty());

    // Negative coordinates are a position like any other (a window partly
    // off the screen).
    capture_.CaptureArea(-10, 564, -20, 260, false);
    EXPECT_EQ(screen_->reads.back(), (FakeScreen::Read{-10, -20, 574, 280}));
}

TEST_F(ScreenCaptureTest, EachKindOfPictureKeepsItsLatestCapture) {
    capture_.SetJPeg(true);
    capture_.CaptureArea(0, 10, 0, 10, false);
    capture_.SetJPeg(false);
    capture_.CaptureArea(5, 25, 7, 17, false);
    EXPECT_EQ(capture_.Shot1().width, 20);
    EXPECT_EQ(capture_.Shot1().height, 10);
    EXPECT_EQ(PixelOf(capture_.Shot1(), 0, 0), FakeScreen::ColourAt(5, 7));
    // The JPEG picture still holds the first capture.
    EXPECT_EQ(capture_.Shot2().Width(), 10);
    EXPECT_EQ(PixelOf(capture_.Shot2().Pixels(), 3, 4), FakeScreen::ColourAt(3, 4));
}

TEST_F(ScreenCaptureTest, WholeScreenIgnoresTheCoordinates) {
    auto small = std::make_shared<FakeScreen>(Bounds{0, 0, 64, 48});
    TScreenCapture capture(small);
    capture.SetJPeg(true);
    capture.CaptureArea(500, 400, 300, 200, true);
    EXPECT_EQ(small->reads, (std::vector<FakeScreen::Read>{{0, 0, 64, 48}}));
    EXPECT_EQ(capture.Shot2().Width(), 64);
    EXPECT_EQ(capture.Shot2().Height(), 48);
}

TEST_F(ScreenCaptureTest, ZeroSizesCopyNothingAndReversedOrHugeOnesAreErrors) {
    capture_.SetJPeg(true);
    capture_.CaptureArea(0, 10, 0, 10, false);
    capture_.CaptureArea(100, 100, 0, 610, false);
    EXPECT_EQ(screen_->reads.size(), 1u) << "a width of 0 reads nothing";
    EXPECT_TRUE(capture_.Shot2().Empty()) << "an empty picture replaces the earlier one";
    EXPECT_EQ(capture_.Shot2().Height(), 610);
    EXPECT_THROW(capture_.Shot2().SaveToFile("never-written.jpg"), JpegError);

    EXPECT_THROW(capture_.CaptureArea(700, 100, 0, 10, false), std::invalid_argument);
    EXPECT_THROW(capture_.CaptureArea(0, 10, 20, 10, false), std::invalid_argument);
    // Extreme coordinates do not overflow into a plausible size.
    EXPECT_THROW(capture_.CaptureArea(INT_MIN, INT_MAX, 0, 10, false), std::invalid_argument);
    EXPECT_EQ(screen_->reads.size(), 1u);
}

class SavedCapture : public ScreenCaptureTest {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quintrel_capture_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(SavedCapture, SavesABaselineJpegOfTheCapturedSize) {
    capture_.SetJPeg(true);
    capture_.CaptureArea(3, 577, 9, 289, false);
    const fs::path file = dir_ / "1.jpg";
    capture_.Shot2().SaveToFile(file.string());
    test::ExpectProgramJpeg(test::ReadBytes(file), 574, 280);
}

TEST_F(SavedCapture, AFailedSaveKeepsTheEarlierFileAndNeverFollowsALink) {
    capture_.SetJPeg(true);
    capture_.CaptureArea(0, 32, 0, 16, false);

    // A directory where the picture should go: the save fails, the directory
    // and what it holds stay. Works when the tests run as root, too.
    const fs::path taken = dir_ / "LatenceMMX.jpg";
    fs::create_directories(taken / "inside");
    EXPECT_THROW(capture_.Shot2().SaveToFile(taken.string()), FileWriteError);
    EXPECT_TRUE(fs::is_directory(taken / "inside"));

    // A path whose parent is a regular file.
    const fs::path plain = dir_ / "plain";
    { std::ofstream(plain) << "earlier"; }
    EXPECT_THROW(capture_.Shot2().SaveToFile((plain / "x.jpg").string()), FileWriteError);
    EXPECT_EQ(test::ReadBytes(plain), "earlier");

    // A link planted under the name is replaced; its target is untouched.
    const fs::path target = dir_ / "target.txt";
    { std::ofstream(target) << "precious"; }
    const fs::path link = dir_ / "2.jpg";
    fs::create_symlink(target, link);
    capture_.Shot2().SaveToFile(link.string());
    EXPECT_EQ(test::ReadBytes(target), "precious");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    test::ExpectProgramJpeg(test::ReadBytes(link), 32, 16);
}

}  // namespace
}  // namespace quintrel
