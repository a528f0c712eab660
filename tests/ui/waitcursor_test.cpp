#include "ui/waitcursor.h"
#include "toolkit/cursor.h"

#include <gtest/gtest.h>

namespace quintrel {
namespace {

class WaitCursorTest : public testing::Test {
protected:
    void SetUp() override { SetApplicationCursor(kCursorDefault); }
    void TearDown() override { SetApplicationCursor(kCursorDefault); }
};

TEST_F(WaitCursorTest, RemembersTheCursorInForceWhenCreated) {
    SetApplicationCursor(kCursorCross);
    TWaitCursor wait;
    EXPECT_EQ(wait.SavedCursor(), kCursorCross);
    EXPECT_EQ(wait.ShowCount(), 0);
    wait.Show();
    wait.Hide();
    EXPECT_EQ(ApplicationCursor(), kCursorCross);
}

TEST_F(WaitCursorTest, NestedShowsNeedAsManyHides) {
    TWaitCursor wait;
    wait.Show();
    wait.Show();
    EXPECT_EQ(ApplicationCursor(), kCursorHourGlass);
    wait.Hide();
    EXPECT_EQ(wait.ShowCount(), 1);
    EXPECT_EQ(ApplicationCursor(), kCursorHourGlass);
    wait.Hide();
    EXPECT_EQ(wait.ShowCount(), 0);
    EXPECT_EQ(ApplicationCursor(), kCursorDefault);
}

TEST_F(WaitCursorTest, ShowSetsTheHourglassAgainOnEveryCall) {
    TWaitCursor wait;
    wait.Show();
    wait.SetCursor(kCursorIBeam);
    EXPECT_EQ(ApplicationCursor(), kCursorIBeam);
    wait.Show();
    EXPECT_EQ(ApplicationCursor(), kCursorHourGlass);
}

TEST_F(WaitCursorTest, UnmatchedHideKeepsTheCountAtZeroAndRestores) {
    TWaitCursor wait;
    wait.SetCursor(kCursorHourGlass);
    wait.Hide();
    EXPECT_EQ(wait.ShowCount(), 0);
    EXPECT_EQ(ApplicationCursor(), kCursorDefault);
}

TEST_F(WaitCursorTest, ReleaseRestoresTheSavedCursorWhateverTheCount) {
    auto* wait = new TWaitCursor;
    wait->Show();
    wait->Show();
    delete wait;
    EXPECT_EQ(ApplicationCursor(), kCursorDefault);
}

TEST_F(WaitCursorTest, UnitStartUpCreatesTheGlobalOnceAndFinishingReleasesIt) {
    ASSERT_EQ(WaitCursor, nullptr);
    InitializeWaitCursorUnit();
    TWaitCursor* first = WaitCursor;
    ASSERT_NE(first, nullptr);
    InitializeWaitCursorUnit();
    EXPECT_EQ(WaitCursor, first);
    WaitCursor->Show();
    FinalizeWaitCursorUnit();
    EXPECT_EQ(WaitCursor, nullptr);
    EXPECT_EQ(ApplicationCursor(), kCursorDefault);
}

}  // namespace
}  // namespace quintrel
