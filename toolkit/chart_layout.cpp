#include "toolkit/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/control.h"

namespace quintrel {

namespace {

// Room between the chart's edge and its texts, across and from top and
// bottom (the raised edge included).
constexpr int kMarginAcross = 1 + 8;
constexpr int kMarginTop = 1 + 4;
constexpr int kMarginBottom = 1 + 2;
// The gap between two bar positions, in bar heights: every bar of a chart
// is equally high, and a position is as high as its bars and one gap.
constexpr double kGapInBars = 0.5;
// A legend takes at most this share of the chart's width; longer series
// titles are shortened.
constexpr double kLegendShare = 0.5;

Font AxisFont() { return Font{"Arial", 8, false, false, kBlack}; }

Bounds FromCorners(int left, int top, int right, int bottom) {
    return Bounds{left, top, right - left + 1, bottom - top + 1};
}

bool HasText(const ChartText& text) {
    return std::any_of(text.lines.begin(), text.lines.end(), [](const std::string& l) { return !l.empty(); }) ||
           text.lines.size() > 1;
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into at most
// `max_steps` parts.
double NiceStep(double span, int max_steps) {
    max_steps = std::max(1, max_steps);
    const double raw = span / max_steps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

// The height of a bar position with this many bars, in bar heights; an
// empty position is as high as one with a bar.
double PositionHeight(std::size_t bars) { return static_cast<double>(std::max<std::size_t>(bars, 1)) + kGapInBars; }

// The text, or its start and end around "..." as long as fits `width`.
std::string Shortened(const std::string& text, int width, const Font& font, int pixels, const TextMeasure& measure) {
    if (measure.Width(font, pixels, text) <= width) return text;
    for (std::size_t keep = text.size(); keep-- > 0;) {
        const std::size_t head = (keep + 1) / 2;
        std::string candidate = text.substr(0, head) + "..." + text.substr(text.size() - (keep - head));
        if (measure.Width(font, pixels, candidate) <= width) return candidate;
    }
    return measure.Width(font, pixels, "...") <= width ? "..." : "";
}

// Lines stacked from `top` down, each as high as the font's line.
void StackLines(const ChartText& text, const Bounds& inner, int top, int line, std::vector<LaidText>& out) {
    for (const std::string& l : text.lines) {
        out.push_back(LaidText{Bounds{inner.left, top, inner.width, line}, l, text.alignment, text.font,
                               FontPixels(text.font)});
        top += line;
    }
}

}  // namespace

int FontPixels(const Font& font) { return static_cast<int>(std::lround(font.size * 96.0 / 72.0)); }

bool Contains(const Bounds& outer, const Bounds& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && RightOf(inner) <= RightOf(outer) &&
           BottomOf(inner) <= BottomOf(outer);
}

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left <= RightOf(b) &&
           b.left <= RightOf(a) && a.top <= BottomOf(b) && b.top <= BottomOf(a);
}

ChartLayout LayOutChart(const ChartContent& content, Bounds all, Bounds shown, const TextMeasure& measure) {
    ChartLayout layout;
    layout.all = all;
    layout.shown = shown;
    const Bounds inner{shown.left + kMarginAcross, shown.top + kMarginTop, shown.width - 2 * kMarginAcross,
                       shown.height - kMarginTop - kMarginBottom};
    int top = inner.top;
    int bottom = BottomOf(inner);

    // Title lines from the top, foot lines from the bottom.
    if (HasText(content.title)) {
        const int line = measure.LineHeight(content.title.font, FontPixels(content.title.font));
        StackLines(content.title, inner, top, line, layout.title);
        top += line * static_cast<int>(content.title.lines.size()) + 4;
    }
    if (HasText(content.foot)) {
        const int line = measure.LineHeight(content.foot.font, FontPixels(content.foot.font));
        bottom -= line * static_cast<int>(content.foot.lines.size());
        StackLines(content.foot, inner, bottom + 1, line, layout.foot);
        bottom -= 4;
    }

    const Font axis_font = AxisFont();
    const int axis_pixels = FontPixels(axis_font);
    const int axis_line = measure.LineHeight(axis_font, axis_pixels);
    const auto& series = content.series;

    // Legend on the right: the series' titles, or with one series the
    // labels of its points.
    struct Entry {
        std::string text;
        Color color;
    };
    std::vector<Entry> entries;
    if (content.legend_visible) {
        const bool by_values = content.legend_style == LegendStyle::Values ||
                               (content.legend_style == LegendStyle::Automatic && series.size() == 1);
        if (by_values && !series.empty()) {
            const ChartSeriesData& s = *series.front();
            for (const ChartPoint& p : s.points) entries.push_back({p.label, p.color.value_or(s.color)});
        } else if (!by_values) {
            for (const auto& s : series) entries.push_back({s->title, s->color});
        }
    }
    int plot_right = RightOf(inner);
    if (!entries.empty()) {
        // Swatch, gaps and frame take 26 pixels beside the text; the shadow 3.
        const int most_text = static_cast<int>(inner.width * kLegendShare) - 26 - 3;
        int text_width = 0;
        for (const Entry& e : entries) {
            text_width = std::max(text_width, measure.Width(axis_font, axis_pixels, e.text));
        }
        text_width = std::clamp(text_width, 0, std::max(0, most_text));
        const int row = axis_line + 2;
        const int width = 4 + 12 + 4 + text_width + 6;
        layout.legend = Bounds{RightOf(inner) - width - 3, top + 4, width, static_cast<int>(entries.size()) * row + 6};
        int y = layout.legend.top + 3;
        for (const Entry& e : entries) {
            const Bounds swatch{layout.legend.left + 4, y + (row - 10) / 2, 12, 9};
            LaidText text{Bounds{RightOf(swatch) + 5, y, text_width + 4, row},
                          Shortened(e.text, text_width, axis_font, axis_pixels, measure), Alignment::Left, axis_font,
                          axis_pixels};
            layout.legend_entries.push_back({swatch, e.color, std::move(text), e.text});
            y += row;
        }
        plot_right = layout.legend.left - 12;
    }

    // Bar positions and their labels: the label of a position comes from the
    // first series that has a labelled point there.
    int positions = 0;
    for (const auto& s : series) positions = std::max(positions, static_cast<int>(s->points.size()));
    const auto count = static_cast<std::size_t>(positions);
    std::vector<std::string> labels(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& s : series) {
            if (i < s->points.size() && !s->points[i].label.empty()) {
                labels[i] = s->points[i].label;
                break;
            }
        }
    }
    // The series with a bar in each position (kNoValue: none), and the
    // position's height in bar heights: a position with fewer bars takes
    // less room, which leaves more to the bars of the others.
    std::vector<std::vector<std::size_t>> present(count);
    double height_in_bars = 0;
    double lowest_position = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < series.size(); ++k) {
            const auto& points = series[k]->points;
            if (i < points.size() && !std::isnan(points[i].value)) present[i].push_back(k);
        }
        const double height = PositionHeight(present[i].size());
        height_in_bars += height;
        lowest_position = std::min(lowest_position, height);
    }

    // Row labels and value marks share a font that shrinks, down to
    // kSmallestTextPixels, until a mark (two pixels taller than its text)
    // fits the height of a bar position. Below that size a row whose label
    // would touch the one above it goes without (its tooltip names it), and
    // so does a mark with no room in its own position.
    const int plot_top = top;
    const int plot_bottom = bottom - axis_line - 6;
    const double row_height = positions > 0 ? (plot_bottom - plot_top) * lowest_position / height_in_bars : 0;
    int row_pixels = axis_pixels;
    while (positions > 0 && row_pixels > kSmallestTextPixels &&
           measure.LineHeight(axis_font, row_pixels) + 2 > row_height) {
        --row_pixels;
    }
    const int row_line = measure.LineHeight(axis_font, row_pixels);
    layout.row_pixel_size = row_pixels;
    int label_width = 0;
    for (const std::string& label : labels) {
        label_width = std::max(label_width, measure.Width(axis_font, row_pixels, label));
    }

    const Bounds plot = FromCorners(inner.left + label_width + 8, plot_top, plot_right, plot_bottom);
    if (plot.width < 8 || plot.height < 8) return layout;
    layout.plot = plot;
    layout.back_wall = !content.back_wall_clear;
    layout.back_wall_color = content.back_wall_color;

    // Value scale, leaving room on the right for the marks.
    double low = 0;
    double high = 0;
    int mark_room = 0;
    for (const auto& s : series) {
        for (const ChartPoint& p : s->points) {
            if (std::isnan(p.value)) continue;  // kNoValue: no bar
            low = std::min(low, p.value);
            high = std::max(high, p.value);
            if (s->marks_visible) {
                mark_room = std::max(
                    mark_room, s->arrow_length + measure.Width(axis_font, row_pixels, FormatChartValue(p.value)) + 8);
            }
        }
    }
    if (high <= low) high = low + 1;
    const int usable = std::max(plot.width - mark_room, plot.width / 3);
    double axis_high = low + (high - low) * plot.width / usable;
    const double step = NiceStep(axis_high - low, std::max(1, plot.width / 60));
    // Both ends on a multiple of the step, so that every grid line is.
    low = std::floor(low / step + 1e-9) * step;
    axis_high = std::ceil(axis_high / step - 1e-9) * step;
    // The scale's ends on the plot's first and last column.
    const double scale = (plot.width - 1) / (axis_high - low);
    const auto x_of = [&](double v) { return plot.left + static_cast<int>(std::lround((v - low) * scale)); };

    if (positions == 0) return layout;  // no grid before there is something to measure

    // Grid lines with their values under the plot.
    for (double v = low; v <= axis_high + step / 2; v += step) {
        const int x = x_of(v);
        const std::string text = FormatChartValue(std::fabs(v) < step / 1e6 ? 0.0 : v);
        const int w = measure.Width(axis_font, axis_pixels, text);
        layout.axis.push_back(ChartAxisTick{
            x, LaidText{Bounds{x - w / 2 - 1, BottomOf(plot) + 4, w + 2, axis_line}, text, Alignment::Center,
                        axis_font, axis_pixels}});
    }

    const double bar_height = plot.height / height_in_bars;
    layout.positions = positions;
    layout.edges.push_back(static_cast<double>(BottomOf(plot)));
    for (std::size_t i = 0; i < count; ++i) {
        layout.edges.push_back(layout.edges.back() - bar_height * PositionHeight(present[i].size()));
    }
    const std::vector<double>& edges = layout.edges;

    // Row labels from the top row down, each where it does not touch the one
    // laid out above it; every position keeps its tick.
    layout.row_ticks.resize(count);
    int free_from = std::numeric_limits<int>::min();
    for (std::size_t i = count; i-- > 0;) {
        const int centre = static_cast<int>(std::lround((edges[i] + edges[i + 1]) / 2));
        layout.row_ticks[i] = centre;
        const Bounds box{inner.left, centre - row_line / 2, label_width + 4, row_line};
        if (box.top < free_from) continue;
        layout.row_labels.push_back(LaidText{box, labels[i], Alignment::Right, axis_font, row_pixels});
        free_from = BottomOf(box) + 1;
    }

    // Bars: within a position the bars of the series that have a value
    // there, side by side, the first series on top. A mark stays inside its
    // bar position, so that it covers no bar of another row; one that has no
    // room there, or would overlap a mark laid out before it, is left out.
    struct MarkedBar {
        std::size_t bar;  // in layout.bars
        const ChartSeriesData* series;
    };
    std::vector<MarkedBar> marked;
    int thinnest = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::size_t>& bars = present[i];
        const double group_top = edges[i + 1] + bar_height * (PositionHeight(bars.size()) - bars.size()) / 2;
        for (std::size_t n = 0; n < bars.size(); ++n) {
            const ChartSeriesData& s = *series[bars[n]];
            const ChartPoint& p = s.points[i];
            const int y0 = static_cast<int>(std::lround(group_top + static_cast<double>(n) * bar_height));
            const int y1 = static_cast<int>(std::lround(group_top + static_cast<double>(n + 1) * bar_height));
            const int x0 = x_of(0);
            const int x1 = x_of(p.value);
            const Bounds bar = FromCorners(std::min(x0, x1), y0, std::max(x0, x1), std::max(y0, y1 - 1));
            thinnest = std::min(thinnest, bar.height);
            if (s.marks_visible) marked.push_back({layout.bars.size(), &s});
            layout.bars.push_back(ChartBar{bar, p.color.value_or(s.color), static_cast<int>(i)});
        }
    }
    layout.thinnest_bar = thinnest == std::numeric_limits<int>::max() ? 0 : thinnest;

    const int mark_height = row_line + 2;
    for (const MarkedBar& m : marked) {
        const ChartBar& bar = layout.bars[m.bar];
        const auto at = static_cast<std::size_t>(bar.position);
        const int row_top = static_cast<int>(std::ceil(edges[at + 1]));
        const int row_bottom = static_cast<int>(std::floor(edges[at]));
        if (mark_height > row_bottom - row_top + 1) continue;
        const std::string text = FormatChartValue(m.series->points[at].value);
        const int start = RightOf(bar.box);
        const int centre = bar.box.top + (bar.box.height - 1) / 2;
        const int box_top = std::clamp(centre - mark_height / 2, row_top, row_bottom + 1 - mark_height);
        const Bounds box{start + m.series->arrow_length, box_top,
                         measure.Width(axis_font, row_pixels, text) + 6, mark_height};
        if (std::any_of(layout.marks.begin(), layout.marks.end(),
                        [&](const ChartMark& drawn) { return Overlap(drawn.text.box, box); })) {
            continue;
        }
        layout.marks.push_back(ChartMark{LaidText{box, text, Alignment::Center, axis_font, row_pixels}, start, centre,
                                         m.series->arrow_length, bar.position});
    }
    return layout;
}

}  // namespace quintrel
