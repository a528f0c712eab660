// What a value panel shows of a caption: centred when it fits, its beginning
// when it is wider than the box.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace quintrel {
namespace {

int DarkPixels(const PixelImage& image) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Color c = image.At(x, y);
            count += c.red < 80 && c.green < 80 && c.blue < 80 ? 1 : 0;
        }
    }
    return count;
}

TEST(PanelText, ACaptionWiderThanTheBoxShowsItsBeginning) {
    Form form("Form1");
    Panel& narrow = form.AddPanel("Panel15", Bounds{240, 8, 33, 17});
    narrow.SetBevels(Bevel::Lowered, Bevel::None);

    // Two captions that start alike and are both too wide: the box shows the
    // same beginning of each.
    narrow.SetCaption("0.25 \xB5m");
    const PixelImage first = narrow.Grab();
    narrow.SetCaption("0.25 \xB5mmmmmmm");
    const PixelImage second = narrow.Grab();
    EXPECT_GT(DarkPixels(first), 20);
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
