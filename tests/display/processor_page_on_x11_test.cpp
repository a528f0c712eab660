// The main window's processor page on a real X server: filled when the
// window is first shown, and again whenever the main window takes the
// activation back from another window of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "support/fixtures.h"
#include "support/toolkit_environment.h"
#include "ui/forms.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"
#include "x11_tools.h"

namespace quintrel {
namespace {

// Where a control of the window sits in the window's client area.
Bounds OnClientArea(const Control& control) {
    Bounds bounds = control.GetBounds();
    for (const Control* parent = control.Parent(); parent != nullptr && parent->Parent() != nullptr;
         parent = parent->Parent()) {
        bounds.left += parent->Left();
        bounds.top += parent->Top();
    }
    return bounds;
}

// Pixels of the text colour inside a control, as the screen shows it.
int TextPixelsOnScreen(const Form& form, const Control& control) {
    const Bounds client = test::ClientArea(form.NativeWindowId());
    const Bounds place = OnClientArea(control);
    const PixelImage shot = GrabScreenArea(client.left + place.left + 2, client.top + place.top + 2,
                                           place.width - 4, place.height - 4);
    int count = 0;
    for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < shot.Width(); ++x) {
            const Color c = shot.At(x, y);
            count += c.red < 80 && c.green < 80 && c.blue < 80 ? 1 : 0;
        }
    }
    return count;
}

class ProcessorPageOnX11 : public testing::Test {
protected:
    void SetUp() override {
        QUINTREL_REQUIRE_DISPLAY();
        test::ResetIdentificationState();
        CreateForms();
        Application::Instance()->SetMainForm(*Form1);
        // Each reading 100 MHz above the last, so that a panel shows which
        // activation wrote it.
        PageSources sources;
        sources.measure_clock = [this](std::int32_t) {
            ++measurements_;
            return 1500.0f + 100.0f * static_cast<float>(measurements_);
        };
        sources.decimal_separator = [] { return '.'; };
        sources.os_platform = "Windows 9X";
        Form1->SetPageSources(sources);
        Form1->FindPageControl("PageControl1").SetActivePageIndex(2);
    }
    void TearDown() override { ReleaseForms(); }

    int measurements_ = 0;
};

TEST_F(ProcessorPageOnX11, FilledAtFirstShowAndAgainWhenTheMainWindowTakesTheActivationBack) {
    const RecordedCpuid northwood = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    ScopedCpuidSource source(northwood);
    const Panel& speed = Form1->FindPanel("Panel26");

    Form1->Show();
    ASSERT_TRUE(Application::WaitUntil([this] { return measurements_ == 1; }, 3000));
    EXPECT_EQ(Form1->FindPanel("Panel11").Caption(), "Pentium 4a");
    EXPECT_EQ(speed.Caption(), "1600 MHz");
    // The screen shows the value once the window has drawn its changes.
    EXPECT_TRUE(Application::WaitUntil([&] { return TextPixelsOnScreen(*Form1, speed) > 0; }, 3000));
    EXPECT_EQ(TextPixelsOnScreen(*Form1, Form1->FindPanel("Panel37")), 0);  // no L3: empty

    // The progress dialog takes the activation and hands it back on hiding.
    Form2->Show();
    ASSERT_TRUE(Application::WaitUntil([] { return Form2->IsActive(); }, 3000));
    EXPECT_EQ(measurements_, 1);
    Form2->Hide();
    EXPECT_EQ(measurements_, 2);
    EXPECT_EQ(speed.Caption(), "1700 MHz");
    EXPECT_EQ(Form1->FindPanel("Panel39").Caption(), "1700");

    // A chart window does the same.
    Form5->Show();
    ASSERT_TRUE(Application::WaitUntil([] { return Form5->IsActive(); }, 3000));
    Form5->Hide();
    EXPECT_EQ(measurements_, 3);
    EXPECT_EQ(speed.Caption(), "1800 MHz");
}

}  // namespace
}  // namespace quintrel
