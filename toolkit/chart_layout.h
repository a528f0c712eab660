// Where everything of a horizontal-bar chart goes, worked out from its
// content, its size and a way to measure text: the title and foot lines, the
// legend, the plot with its value axis, the bar positions with their labels,
// the bars and their value marks. Painting only draws what this lays out, so
// the arrangement can be checked without looking at pixels.
//
// Rectangles are Bounds whose last column is left + width - 1 and last row
// top + height - 1.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/types.h"
#include "toolkit/chart.h"

namespace quintrel {

// A series as a chart holds it.
struct ChartSeriesData {
    std::string name;
    std::string title;
    Color color;
    bool marks_visible = false;
    int arrow_length = 8;
    std::vector<ChartPoint> points;
};

// Everything a chart shows. Series are held by pointer: a Series component
// keeps the address of its data.
struct ChartContent {
    ChartText title;
    ChartText foot;
    ChartGradient gradient;
    bool back_wall_clear = false;
    Color back_wall_color = kWhite;
    LegendStyle legend_style = LegendStyle::Automatic;
    bool legend_visible = true;
    std::vector<std::unique_ptr<ChartSeriesData>> series;
};

// Text measured in a font drawn `pixels` high (the font's own size is not
// used). Texts are Windows-1252, as the components hold them.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int LineHeight(const Font& font, int pixels) const = 0;
    virtual int Width(const Font& font, int pixels, std::string_view text) const = 0;
};

// The pixel height a font of `font.size` points is drawn at on the screen.
int FontPixels(const Font& font);

// A text in its box: centred in it from top to bottom, placed by
// `alignment` across; `text` fits the box's width.
struct LaidText {
    Bounds box;
    std::string text;
    Alignment alignment = Alignment::Left;
    Font font;  // its colour is the text's
    int pixels = 0;
};

struct ChartLegendEntry {
    Bounds swatch;
    Color color;
    LaidText text;
    std::string whole_text;  // the text before it was shortened to fit
};

struct ChartAxisTick {
    int x = 0;  // the grid line and the tick below the plot
    LaidText text;
};

struct ChartBar {
    Bounds box;
    Color color;
    int position = 0;
};

// A value mark: a box with the value, joined to its bar's end by a
// connector `arrow_length` long at height `arrow_y`.
struct ChartMark {
    LaidText text;
    int arrow_x = 0;
    int arrow_y = 0;
    int arrow_length = 0;
    int position = 0;
};

struct ChartLayout {
    Bounds all;    // the whole chart
    Bounds shown;  // the part on view, which texts and bars keep to
    std::vector<LaidText> title;
    std::vector<LaidText> foot;
    Bounds legend;  // width 0: no legend
    std::vector<ChartLegendEntry> legend_entries;
    // Width 0: no room for a plot, and nothing below is laid out.
    Bounds plot;
    bool back_wall = false;  // the plot is filled with the back wall colour
    Color back_wall_color;
    std::vector<ChartAxisTick> axis;
    // Bar position n (the first at the bottom) reaches from edges[n + 1]
    // down to edges[n]; its tick sits at row_ticks[n].
    int positions = 0;
    std::vector<double> edges;
    std::vector<int> row_ticks;
    // The row labels that had room, from the top row down, and the pixel
    // size they and the marks are drawn in.
    std::vector<LaidText> row_labels;
    int row_pixel_size = 0;
    std::vector<ChartBar> bars;
    std::vector<ChartMark> marks;  // the marks that had room
    int thinnest_bar = 0;          // height of the thinnest bar, 0 without bars
};

// Lays out `content` on a chart of size `all`, of which `shown` is on view.
ChartLayout LayOutChart(const ChartContent& content, Bounds all, Bounds shown, const TextMeasure& measure);

// The last column and row of a rectangle, and how two relate.
inline int RightOf(const Bounds& b) { return b.left + b.width - 1; }
inline int BottomOf(const Bounds& b) { return b.top + b.height - 1; }
bool Contains(const Bounds& outer, const Bounds& inner);
bool Overlap(const Bounds& a, const Bounds& b);

}  // namespace quintrel
