// What a value panel shows of a caption: centred when it fits, smaller when
// it is a little too wide, its beginning when it is far wider than the box.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace quintrel {
namespace {

TEST(PanelText, ACaptionWiderThanTheBoxIsDrawnSmallerThenShowsItsBeginning) {
    Form form("Form1");
    Panel& narrow = form.AddPanel("Panel15", Bounds{240, 8, 33, 17});
    narrow.SetBevels(Bevel::Lowered, Bevel::None);

    // A caption a little too wide for the box (a three-digit model in the
    // signature grid's narrowest boxes) is drawn whole in a smaller font.
    Panel& model = form.AddPanel("Panel30", Bounds{240, 40, 17, 17});
    model.SetBevels(Bevel::Lowered, Bevel::None);
    model.SetCaption("6");
    const int designed = model.DrawnPixelSize();
    model.SetCaption("167");
    EXPECT_LT(model.DrawnPixelSize(), designed);
    EXPECT_TRUE(model.CaptionFits());

    // Two captions that start alike and are too wide even in the smallest
    // font: the box shows the same beginning of each.
    narrow.SetCaption("");
    const PixelImage blank = narrow.Grab();
    narrow.SetCaption("0.25 \xB5mmmmmmmmmmmmmmmmmmmm");
    const PixelImage first = narrow.Grab();
    narrow.SetCaption("0.25 \xB5mmmmmmmmmmmmmmmmmmmmmmmmm");
    const PixelImage second = narrow.Grab();
    EXPECT_NE(first.Pixels(), blank.Pixels());
    EXPECT_EQ(first.Pixels(), second.Pixels());

    // A caption that fits is centred: a longer one moves its start left.
    narrow.SetCaption("1");
    const PixelImage one = narrow.Grab();
    narrow.SetCaption("11");
    EXPECT_NE(one.Pixels(), narrow.Grab().Pixels());
    int leftmost = one.Width();
    for (int y = 0; y < one.Height(); ++y) {
        for (int x = 2; x < one.Width() - 2; ++x) {
            const Color c = one.At(x, y);
            if (c.red < 80 && c.green < 80 && c.blue < 80) leftmost = std::min(leftmost, x);
        }
    }
    EXPECT_GT(leftmost, 10);
}

}  // namespace
}  // namespace quintrel
