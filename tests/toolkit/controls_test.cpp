// Labels, panels, buttons, page controls, progress bars and windows of the
// component layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QFontMetrics>
#include <QWidget>

#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/qt_widgets.h"
#include "toolkit/input_blocker.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "text/ansi_text.h"

namespace quintrel {
namespace {

// A pixel counts as red only when its red is above 150 and beats both green and blue by more than
// 80, so the pale, blended edges of antialiased red text are not counted.
bool Reddish(Color c) { return c.red > 150 && c.red > c.green + 80 && c.red > c.blue + 80; }
// Grey means the three channels lie within 11 of one another, and red is below 200, which keeps
// the white and near-white background out of the count.
bool Greyish(Color c) {
    return c.red < 200 && std::abs(c.red - c.green) < 12 && std::abs(c.red - c.blue) < 12;
}

// Scans every pixel of the image. A plain function pointer is taken, so only captureless
// predicates such as Reddish and Greyish can be passed.
int Count(const PixelImage& image, bool (*predicate)(Color)) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            count += predicate(image.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// For as long as it lives, collects every message sent to the application's error sink. The
// destructor sets the sink to nullptr, so two catchers must not overlap. The sink's lambda
// captures this, so the object has to stay at one address while it is installed.
class ErrorCatcher {
public:
    ErrorCatcher() {
        Application::SetErrorSink([this](const std::string& m) { messages.push_back(m); });
    }
    ~ErrorCatcher() { Application::SetErrorSink(nullptr); }
    std::vector<std::string> messages;
};

// The width of 0 in the bounds leaves the width to auto size, which the caption decides, as the
// next test shows.
TEST(Label, DisabledLabelIsDrawnGreyedInsteadOfItsColour) {
    Form form("Form1");
    Label& label = form.AddLabel("Label120", Bounds{0, 0, 0, 13}, "3DNow:");
    label.SetFont(Font{"MS Sans Serif", 10, true, false, kRed});
    const PixelImage enabled = label.Grab();
    EXPECT_GT(Count(enabled, Reddish), 5);

    label.SetEnabled(false);
    EXPECT_FALSE(label.Enabled());
    EXPECT_EQ(label.FontColor(), kRed);  // the colour is kept for when it is enabled again
    const PixelImage disabled = label.Grab();
    // Once disabled, not one strongly red pixel is left, and more than five grey ones stand in for
    // the text.
    EXPECT_EQ(Count(disabled, Reddish), 0);
    EXPECT_GT(Count(disabled, Greyish), 5);
}

TEST(Label, AutoSizeFollowsTheCaption) {
    Form form("Form1");
    Label& label = form.AddLabel("Label192", Bounds{48, 2, 0, 13}, "Label192");
    // Width 0 was asked for, so a width above 20 can only have come from the caption.
    const int short_width = label.Width();
    EXPECT_GT(short_width, 20);
    label.SetCaption("Debian GNU/Linux 12 (bookworm) Build 6.1.0");
    // Auto size grows the label to the right from a fixed left and top, which the next two checks
    // confirm.
    EXPECT_GT(label.Width(), 3 * short_width);
    EXPECT_EQ(label.Left(), 48);
    EXPECT_EQ(label.Top(), 2);
    // With auto size off and a width of 30 set explicitly, a longer caption leaves the width at
    // 30.
    label.SetAutoSize(false);
    label.SetBounds(Bounds{48, 2, 30, 13});
    label.SetCaption("a much longer caption than thirty pixels");
    EXPECT_EQ(label.Width(), 30);
}

TEST(Label, AWidthLimitShrinksTheFontThenShortensTheMiddleNeverCuttingTheText) {
    Form form("Form1");
    Label& label = form.AddLabel("Label192", Bounds{48, 2, 0, 13}, "");
    label.SetMaxWidth(277);
    // Read while the caption is still empty, this is the font size before any shrinking.
    const int designed = label.DrawnPixelSize();
    struct Case {
        std::string caption;
        bool smaller;    // drawn in a smaller font
        bool shortened;  // shortened with "...", whole in the tooltip
    };
    // The four cases are: fits at the designed size, fits by a smaller font alone, needs the
    // smaller font and "...", and 300 wide letters that reach the smallest size and still need
    // shortening.
    const Case cases[] = {
        {"Debian GNU/Linux 12 (bookworm) Build 6.1.0", false, false},
        {"Debian GNU/Linux 12 (bookworm) Build 6.18.44-fc-v1607-amd64", true, false},
        {"Debian GNU/Linux 12 (bookworm) Build 6.18.44-fc-v1607-generic-extra-long", true, true},
        {std::string(300, 'W'), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        label.SetCaption(c.caption);
        EXPECT_LE(label.Width(), 277);
        // Caption() always returns the whole caption; only the drawn text is shortened.
        EXPECT_EQ(label.Caption(), c.caption);
        EXPECT_EQ(label.DrawnPixelSize() < designed, c.smaller);
        EXPECT_GE(label.DrawnPixelSize(), kSmallestTextPixels) << "never too small to read";
        const QString tip = label.Widget()->toolTip();
        // A tooltip is set exactly when the text was shortened, and it then holds the whole
        // caption.
        EXPECT_EQ(!tip.isEmpty(), c.shortened);
        if (c.shortened) {
            EXPECT_EQ(tip.toStdString(), c.caption);
        }
        // Whatever is drawn fits the label.
        const QFontMetrics metrics(static_cast<const qt::LabelWidget*>(label.Widget())->DrawnFont());
        const QString drawn = static_cast<const qt::LabelWidget*>(label.Widget())->DrawnText();
        // The drawn text is measured in the drawn font, so this holds whichever of the two
        // reductions was applied.
        EXPECT_LE(metrics.horizontalAdvance(drawn), label.Width());
    }
}

TEST(Label, FontIsInheritedUntilSetAndColourCanChangeAlone) {
    Form form("Form1");
    Panel& group = form.AddPanel("Panel32", Bounds{8, 272, 281, 153});
    Label& label = group.AddLabel("Label122", Bounds{224, 8, 0, 13}, "MMX");
    // A label inside a panel reports a default Font{} until a font is set on it.
    EXPECT_EQ(label.GetFont(), Font{});
    // Setting only the colour fills in the inherited name and size, as the two checks below show.
    label.SetFontColor(kGreen);
    EXPECT_EQ(label.FontColor(), kGreen);
    EXPECT_EQ(label.GetFont().name, "MS Sans Serif");
    EXPECT_EQ(label.GetFont().size, 8);
}

TEST(Label, KeepsItsWindows1252Caption) {
    Form form("Form1");
    Label& label = form.AddLabel("Label129", Bounds{168, 8, 0, 13}, "Kb");
    // B5h is one Windows-1252 byte, not a UTF-8 sequence, and the caption must come back byte for
    // byte.
    label.SetCaption("K\xB5OP");
    EXPECT_EQ(label.Caption(), "K\xB5OP");
}

TEST(Panel, KeepsCaptionBevelsAndEnabledState) {
    Form form("Form1");
    Panel& panel = form.AddPanel("Panel25", Bounds{240, 128, 33, 17});
    panel.SetBevels(Bevel::Lowered, Bevel::None);
    EXPECT_EQ(panel.Caption(), "");
    panel.SetCaption("9");
    EXPECT_EQ(panel.Caption(), "9");
    EXPECT_EQ(panel.BevelOuter(), Bevel::Lowered);
    EXPECT_EQ(panel.BevelInner(), Bevel::None);
    panel.SetEnabled(false);
    EXPECT_FALSE(panel.Enabled());
    // The sunken edge: shadow at the top left, highlight at the bottom right.
    const PixelImage image = panel.Grab();
    // The panel is 33 by 17, so (0,0) and (32,16) are its opposite corners. A lowered outer bevel
    // gives grey 128 at the top left and white at the bottom right, and disabling does not change
    // them.
    EXPECT_EQ(image.At(0, 0), (Color{128, 128, 128}));
    EXPECT_EQ(image.At(32, 16), kWhite);
}

TEST(PushButton, ClickRunsTheHandlerOnlyWhenEnabled) {
    Form form("Form1");
    PushButton& button = form.AddButton("Button1", Bounds{424, 586, 75, 25}, "start");
    int clicks = 0;
    button.SetOnClick([&] { ++clicks; });
    // Click() runs the handler through the same enabled check as a user's click, so the disabled
    // click below leaves the count at 1.
    button.Click();
    EXPECT_EQ(clicks, 1);
    button.SetEnabled(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
    // A real click on the widget goes the same way.
    button.SetEnabled(true);
    static_cast<QPushButton*>(button.Widget())->click();
    EXPECT_EQ(clicks, 2);
}

// The exception escapes the handler but not Click(). Its message reaches the error sink unchanged,
// the increment after the throw never runs, and a second click reports again, so the button stays
// usable.
TEST(PushButton, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
    ErrorCatcher errors;
    Form form("Form1");
    PushButton& button = form.AddButton("Button1", Bounds{0, 0, 75, 25}, "start");
    int after = 0;
    button.SetOnClick([&] {
        throw std::runtime_error("Cannot create file \"LatenceMMX.jpg\"");
        ++after;
    });
    button.Click();
    EXPECT_EQ(after, 0);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Cannot create file \"LatenceMMX.jpg\"");
    button.Click();
    EXPECT_EQ(errors.messages.size(), 2u);
}

TEST(InputBlocker, DropsClicksThatArriveWhileItLives) {
    Form form("Form1");
    PushButton& button = form.AddButton("Button1", Bounds{0, 0, 75, 25}, "start");
    int clicks = 0;
    button.SetOnClick([&] { ++clicks; });
    QWidget* widget = button.Widget();
    // Posts a press and a release at (10,10), which Qt turns into a click only when both are
    // delivered.
    const auto post_click = [widget] {
        const QPointF at(10, 10);
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, widget->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    {
        InputBlocker blocker;
        post_click();
        // The events are processed while the blocker lives, yet no click results.
        Application::ProcessMessages();  // input stays queued here
    }
    EXPECT_EQ(clicks, 0);
    post_click();
    Application::ProcessEventsFor(20);
    // A count of 1, not 2, after the blocker is gone shows the first pair was discarded and not
    // merely delayed.
    EXPECT_EQ(clicks, 1);
}

TEST(PageControl, PagesFillTheAreaBelowTheTabsAndOneIsActive) {
    Form form("Form1");
    PageControl& pages = form.AddPageControl("PageControl1", Bounds{0, 0, 585, 585});
    TabSheet& first = pages.AddPage("TabSheet1", "Inst. Latency");
    TabSheet& second = pages.AddPage("TabSheet2", "Inst pr sec");
    // The first page added becomes the active page.
    EXPECT_EQ(&pages.ActivePage(), &first);
    // 585 by 585 less a 4-pixel border on the left, right and bottom and 24 pixels of tabs at the
    // top gives 577 by 557 at (4,24).
    EXPECT_EQ(first.GetBounds(), (Bounds{4, 24, 577, 557}));
    EXPECT_EQ(second.PageIndex(), 1);
    EXPECT_EQ(second.Caption(), "Inst pr sec");

    pages.SetActivePage(second);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    EXPECT_TRUE(second.Visible());
    EXPECT_FALSE(first.Visible());

    PageControl& other = form.AddPageControl("PageControl2", Bounds{0, 0, 100, 100});
    TabSheet& foreign = other.AddPage("TabSheet3", "3DNOW");
    // A page from another control is rejected, and index 2 is out of range with two pages.
    EXPECT_THROW(pages.SetActivePage(foreign), std::invalid_argument);
    EXPECT_THROW(pages.SetActivePageIndex(2), std::out_of_range);
}

TEST(ProgressBar, PositionStaysInsideTheRange) {
    Form form("Form2");
    ProgressBar& bar = form.AddProgressBar("ProgressBar1", Bounds{64, 40, 150, 16});
    bar.SetRange(0, 100);
    bar.SetPosition(1);
    EXPECT_EQ(bar.Position(), 1);
    // Positions are clamped into the range: 102 becomes 100 and -5 becomes 0. A range whose
    // minimum exceeds its maximum throws.
    bar.SetPosition(102);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_THROW(bar.SetRange(10, 0), std::invalid_argument);
}

TEST(Form, FindsComponentsByNameAndKind) {
    Form form("Form1");
    Panel& group = form.AddPanel("Panel24", Bounds{8, 232, 281, 33});
    group.AddPanel("Panel26", Bounds{96, 8, 177, 17});
    group.AddLabel("Label118", Bounds{8, 8, 0, 13}, "Processor speed:");

    EXPECT_EQ(form.FindPanel("Panel26").Parent(), &group);
    EXPECT_EQ(form.FindLabel("Label118").Caption(), "Processor speed:");
    // FindComponent returns nullptr for an unknown name, while the typed finders throw, even when
    // the name exists but belongs to another kind.
    EXPECT_EQ(form.FindComponent("Panel99"), nullptr);
    EXPECT_THROW(form.FindPanel("Panel99"), ComponentNotFound);
    EXPECT_THROW(form.FindLabel("Panel26"), ComponentNotFound);  // right name, wrong kind
    EXPECT_THROW(form.FindSeries("Series1"), ComponentNotFound);
    // Names are unique across the whole form, not per parent, so reusing a nested panel's name
    // throws.
    EXPECT_THROW(group.AddLabel("Panel26", Bounds{}, "again"), std::logic_error);
    // The names come in creation order, whatever their nesting.
    EXPECT_EQ(form.ComponentNames(), (std::vector<std::string>{"Panel24", "Panel26", "Label118"}));
    // The Qt object carries the name too.
    EXPECT_EQ(form.Widget()->findChild<QWidget*>("Panel26"), form.FindPanel("Panel26").Widget());
}

TEST(Form, FrameButtonsSetTheWindowFlags) {
    Form standard("Form4");
    standard.SetFrameButtons(FrameButtons::Standard);
    const Qt::WindowFlags normal = standard.Widget()->windowFlags();
    EXPECT_TRUE(normal.testFlag(Qt::Window));
    EXPECT_FALSE(normal.testFlag(Qt::CustomizeWindowHint));

    Form bare("Form2");
    // FrameButtons::None keeps a title bar but drops the system menu, the close button and the
    // min/max buttons.
    bare.SetFrameButtons(FrameButtons::None);
    const Qt::WindowFlags flags = bare.Widget()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
}

TEST(Form, ShowAndCloseOfASecondaryWindow) {
    // (Close requests from the window system are tested under a real X server.)
    Form bare("Form2");
    bare.SetFrameButtons(FrameButtons::None);
    bare.SetOuterSize(301, 91);
    bare.Show();
    EXPECT_TRUE(bare.IsShowing());
    // Close only hides the window, so Show works again afterwards.
    bare.Close();
    EXPECT_FALSE(bare.IsShowing());
    bare.Show();
    EXPECT_TRUE(bare.IsShowing());
    bare.Hide();
    EXPECT_FALSE(bare.IsShowing());
}

TEST(Form, PlacementBeforeTheFirstShow) {
    Form centred("Form1");
    centred.SetOuterSize(604, 647);
    const Bounds screen = ScreenBounds();
    // Before the first Show the window is centred by integer halving; on a 1920 by 1080 screen
    // this gives (1920-604)/2 = 658 and (1080-647)/2 = 216.
    EXPECT_EQ(centred.GetBounds(), (Bounds{(screen.width - 604) / 2, (screen.height - 647) / 2, 604, 647}));

    Form placed("Form7");
    placed.SetOuterSize(570, 273);
    // A designed placement uses the given left and top, and Show keeps them.
    placed.SetPlacement(Placement::Designed, 343, 336);
    EXPECT_EQ(placed.GetBounds(), (Bounds{343, 336, 570, 273}));
    placed.Show();
    EXPECT_EQ(placed.Left(), 343);
    EXPECT_EQ(placed.Top(), 336);
    placed.Hide();
}

TEST(Cursor, ProgramWideCursorIsTheOverrideCursor) {
    SetApplicationCursor(kCursorHourGlass);
    EXPECT_EQ(ApplicationCursor(), kCursorHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetApplicationCursor(kCursorCross);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Even after two earlier calls, setting the default cursor leaves no override cursor at all,
    // so each call replaces the cursor rather than stacking one.
    SetApplicationCursor(kCursorDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Image, HoldsItsPictureAndRunsTheClickHandler) {
    Form form("Form1");
    Image& image = form.AddImage("Image1", Bounds{288, 584, 33, 33});
    PixelImage picture(32, 32, kWhite);
    // Fills a blue 10 by 10 square at (4,4) on a white 32 by 32 picture, so (5,5) falls inside it
    // both in the stored picture and in the drawn image.
    picture.FillRect(4, 4, 10, 10, kBlue);
    image.SetPicture(picture);
    EXPECT_EQ(image.Picture().At(5, 5), kBlue);
    EXPECT_EQ(image.Grab().At(5, 5), kBlue);
    int clicks = 0;
    image.SetOnClick([&] { ++clicks; });
    image.Click();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace quintrel
