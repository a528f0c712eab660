// The chart component: its data, and its painting with QPainter.
#include "toolkit/chart.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {

std::string FormatChartValue(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.3f", std::fabs(value));
    const std::string digits(buffer);
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string result;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            result += ',';
        }
        result += whole[i];
    }
    if (!fraction.empty()) {
        result += '.' + fraction;
    }
    if (value < 0 && result != "0") {
        result.insert(result.begin(), '-');
    }
    return result;
}

// ---- Series ----

Series::Series(Chart& chart, std::string name, std::string title, Color color)
    : chart_(&chart), name_(std::move(name)), data_(nullptr) {
    auto* widget = static_cast<qt::ChartWidget*>(chart.Widget());
    auto data = std::make_unique<qt::SeriesData>();
    data->name = name_;
    data->title = std::move(title);
    data->color = color;
    data_ = data.get();
    widget->series.push_back(std::move(data));
}

const std::string& Series::Title() const { return data_->title; }

void Series::SetTitle(std::string title) {
    data_->title = std::move(title);
    chart_->Changed();
}

Color Series::SeriesColor() const { return data_->color; }

void Series::SetSeriesColor(Color color) {
    data_->color = color;
    chart_->Changed();
}

bool Series::MarksVisible() const { return data_->marks_visible; }

void Series::SetMarksVisible(bool visible) {
    data_->marks_visible = visible;
    chart_->Changed();
}

int Series::MarksArrowLength() const { return data_->arrow_length; }

void Series::SetMarksArrowLength(int pixels) {
    data_->arrow_length = std::max(0, pixels);
    chart_->Changed();
}

void Series::Add(double value, const std::string& label, std::optional<Color> color) {
    data_->points.push_back(ChartPoint{value, label, color});
    chart_->Changed();
}

void Series::Clear() {
    data_->points.clear();
    chart_->Changed();
}

int Series::Count() const { return static_cast<int>(data_->points.size()); }

const ChartPoint& Series::Point(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range(name_ + " has no point " + std::to_string(index));
    }
    return data_->points[static_cast<std::size_t>(index)];
}

std::vector<ChartPoint> Series::Points() const { return data_->points; }

Color Series::PointColor(int index) const { return Point(index).color.value_or(data_->color); }

// ---- Chart ----

namespace {

qt::ChartWidget* NewChartWidget(Container& parent) {
    qt::RequireApplication("A chart");
    return new qt::ChartWidget(parent.ClientWidget());
}

}  // namespace

Chart::Chart(Container& parent, std::string name, Bounds bounds)
    : Control(&parent.OwnerForm(), &parent, std::move(name), ComponentKind::Chart, NewChartWidget(parent)),
      chart_(static_cast<qt::ChartWidget*>(Widget())) {
    chart_->title.font = DefaultTitleFont();
    chart_->foot.font = DefaultFootFont();
    SetBounds(bounds);
}

Chart::~Chart() = default;

Font Chart::DefaultTitleFont() { return Font{"Arial", 8, false, false, kBlue}; }

Font Chart::DefaultFootFont() { return Font{"Arial", 8, false, true, kRed}; }

Series& Chart::AddSeries(std::string name, std::string title, Color color) {
    OwnerForm().RequireFreeName(name);
    auto series = std::make_unique<Series>(*this, std::move(name), std::move(title), color);
    Series& result = *series;
    series_.push_back(std::move(series));
    OwnerForm().RegisterSeries(&result);
    Changed();
    return result;
}

bool Chart::RemoveSeries(std::string_view name) {
    for (std::size_t i = 0; i < series_.size(); ++i) {
        if (series_[i]->Name() != name) continue;
        OwnerForm().UnregisterSeries(name);
        auto& data = chart_->series;
        data.erase(std::remove_if(data.begin(), data.end(), [&](const auto& d) { return d->name == name; }),
                   data.end());
        series_.erase(series_.begin() + static_cast<std::ptrdiff_t>(i));
        Changed();
        return true;
    }
    return false;
}

void Chart::SetContextMenu(std::vector<ChartMenuItem> items) { chart_->menu = std::move(items); }

std::vector<std::pair<std::string, bool>> Chart::ContextMenuEntries() const {
    std::vector<std::pair<std::string, bool>> entries;
    for (const ChartMenuItem& item : chart_->menu) entries.emplace_back(item.text, !item.enabled || item.enabled());
    return entries;
}

bool Chart::ChooseContextMenuEntry(std::string_view text) {
    for (const ChartMenuItem& item : chart_->menu) {
        if (item.text != text) continue;
        if ((!item.enabled || item.enabled()) && item.handler) {
            // A copy: the handler may replace the menu.
            const std::function<void()> handler = item.handler;
            Application::RunHandler(handler);
        }
        return true;
    }
    return false;
}

Series& Chart::SeriesAt(int index) const {
    if (index < 0 || index >= SeriesCount()) {
        throw std::out_of_range(Name() + " has no series " + std::to_string(index));
    }
    return *series_[static_cast<std::size_t>(index)];
}

const ChartText& Chart::Title() const { return chart_->title; }

void Chart::SetTitle(ChartText title) {
    chart_->title = std::move(title);
    Changed();
}

void Chart::SetTitleText(std::string text) {
    chart_->title.lines = {std::move(text)};
    Changed();
}

const ChartText& Chart::Foot() const { return chart_->foot; }

void Chart::SetFoot(ChartText foot) {
    chart_->foot = std::move(foot);
    Changed();
}

void Chart::SetFootText(std::string text) {
    chart_->foot.lines = {std::move(text)};
    Changed();
}

const ChartGradient& Chart::Gradient() const { return chart_->gradient; }

void Chart::SetGradient(ChartGradient gradient) {
    chart_->gradient = gradient;
    Changed();
}

bool Chart::BackWallClear() const { return chart_->back_wall_clear; }

void Chart::SetBackWallClear(bool clear) {
    chart_->back_wall_clear = clear;
    Changed();
}

Color Chart::BackWallColor() const { return chart_->back_wall_color; }

void Chart::SetBackWallColor(Color color) {
    chart_->back_wall_color = color;
    Changed();
}

LegendStyle Chart::GetLegendStyle() const { return chart_->legend_style; }

void Chart::SetLegendStyle(LegendStyle style) {
    chart_->legend_style = style;
    Changed();
}

bool Chart::LegendVisible() const { return chart_->legend_visible; }

void Chart::SetLegendVisible(bool visible) {
    chart_->legend_visible = visible;
    Changed();
}

void Chart::Changed() { chart_->update(); }

// ---- Painting ----

namespace qt {

namespace {

constexpr int kMargin = 8;
// The gap between two bar positions, in bar heights: every bar of a chart
// is equally high, and a position is as high as its bars and one gap.
constexpr double kGapInBars = 0.5;
const QColor kMarkBack(255, 255, 225);
const QColor kGrid(176, 176, 176);

Font AxisFont() { return Font{"Arial", 8, false, false, kBlack}; }

int TextFlags(Alignment alignment) {
    switch (alignment) {
        case Alignment::Left: return Qt::AlignLeft | Qt::AlignVCenter;
        case Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        case Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft;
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

struct LegendItem {
    QString text;
    QColor color;
};

}  // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect();

    // Background and the raised edge of the panel.
    if (gradient.visible) {
        QLinearGradient fill;
        switch (gradient.direction) {
            case GradientDirection::TopBottom: fill = QLinearGradient(all.topLeft(), all.bottomLeft()); break;
            case GradientDirection::BottomTop: fill = QLinearGradient(all.bottomLeft(), all.topLeft()); break;
            case GradientDirection::LeftRight: fill = QLinearGradient(all.topLeft(), all.topRight()); break;
            case GradientDirection::RightLeft: fill = QLinearGradient(all.topRight(), all.topLeft()); break;
        }
        fill.setColorAt(0, ToQColor(gradient.start));
        fill.setColorAt(1, ToQColor(gradient.end));
        painter.fillRect(all, fill);
    } else {
        painter.fillRect(all, palette().color(QPalette::Window));
    }
    painter.setPen(EdgeHighlight());
    painter.drawLine(all.topLeft(), all.topRight());
    painter.drawLine(all.topLeft(), all.bottomLeft());
    painter.setPen(EdgeShadow());
    painter.drawLine(all.bottomLeft(), all.bottomRight());
    painter.drawLine(all.topRight(), all.bottomRight());

    // Texts and bars go where the chart can be seen: a chart placed partly
    // outside its parent (a page or window smaller than the chart) keeps
    // its title, foot and labels whole inside the part on view.
    QRect shown = all;
    if (const QWidget* parent = parentWidget()) {
        shown &= QRect(-x(), -y(), parent->width(), parent->height());
        if (shown.width() < all.width() / 2 || shown.height() < all.height() / 2) shown = all;
    }
    const QRect inner = shown.adjusted(1 + kMargin, 1 + 4, -1 - kMargin, -1 - 2);
    layout_ = Layout{};
    layout_.shown = shown;
    int top = inner.top();
    int bottom = inner.bottom();

    // Title lines from the top, foot lines from the bottom.
    if (HasText(title)) {
        const QFont font = ToQFont(title.font);
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(ToQColor(title.font.color));
        for (const std::string& line : title.lines) {
            painter.drawText(QRect(inner.left(), top, inner.width(), metrics.height()), TextFlags(title.alignment),
                             ToQString(line));
            top += metrics.height();
        }
        top += 4;
    }
    if (HasText(foot)) {
        const QFont font = ToQFont(foot.font);
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(ToQColor(foot.font.color));
        for (auto it = foot.lines.rbegin(); it != foot.lines.rend(); ++it) {
            bottom -= metrics.height();
            painter.drawText(QRect(inner.left(), bottom + 1, inner.width(), metrics.height()),
                             TextFlags(foot.alignment), ToQString(*it));
        }
        bottom -= 4;
    }

    const QFont axis_font = ToQFont(AxisFont());
    const QFontMetrics axis_metrics(axis_font);
    painter.setFont(axis_font);

    // Legend on the right.
    std::vector<LegendItem> legend;
    if (legend_visible) {
        const bool by_values = legend_style == LegendStyle::Values ||
                               (legend_style == LegendStyle::Automatic && series.size() == 1);
        if (by_values && !series.empty()) {
            const SeriesData& s = *series.front();
            for (const ChartPoint& p : s.points) {
                legend.push_back({ToQString(p.label), ToQColor(p.color.value_or(s.color))});
            }
        } else if (!by_values) {
            for (const auto& s : series) {
                legend.push_back({ToQString(s->title), ToQColor(s->color)});
            }
        }
    }
    int plot_right = inner.right();
    if (!legend.empty()) {
        int text_width = 0;
        for (const LegendItem& item : legend) {
            text_width = std::max(text_width, axis_metrics.horizontalAdvance(item.text));
        }
        const int row = axis_metrics.height() + 2;
        const int width = 4 + 12 + 4 + text_width + 6;
        const int height = static_cast<int>(legend.size()) * row + 6;
        const QRect box(inner.right() - width - 3, top + 4, width, height);
        painter.fillRect(box.translated(3, 3), QColor(128, 128, 128));
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        int y = box.top() + 3;
        for (const LegendItem& item : legend) {
            const QRect swatch(box.left() + 4, y + (row - 10) / 2, 12, 9);
            painter.fillRect(swatch, item.color);
            painter.setPen(Qt::black);
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            painter.drawText(QRect(swatch.right() + 5, y, text_width + 4, row), Qt::AlignLeft | Qt::AlignVCenter,
                             item.text);
            y += row;
        }
        plot_right = box.left() - 12;
    }

    // Bar positions and their labels: the label of a position comes from the
    // first series that has a labelled point there.
    int positions = 0;
    for (const auto& s : series) {
        positions = std::max(positions, static_cast<int>(s->points.size()));
    }
    std::vector<QString> labels(static_cast<std::size_t>(positions));
    for (int i = 0; i < positions; ++i) {
        for (const auto& s : series) {
            if (i < static_cast<int>(s->points.size()) && !s->points[static_cast<std::size_t>(i)].label.empty()) {
                labels[static_cast<std::size_t>(i)] = ToQString(s->points[static_cast<std::size_t>(i)].label);
                break;
            }
        }
    }
    // The series with a bar in each position (kNoValue: none), and the
    // position's height in bar heights: a position with fewer bars takes
    // less room, which leaves more to the bars of the others.
    std::vector<std::vector<std::size_t>> present(static_cast<std::size_t>(positions));
    double height_in_bars = 0;
    double lowest_position = std::numeric_limits<double>::max();
    for (int i = 0; i < positions; ++i) {
        for (std::size_t k = 0; k < series.size(); ++k) {
            const auto& points = series[k]->points;
            if (static_cast<std::size_t>(i) < points.size() && !std::isnan(points[static_cast<std::size_t>(i)].value)) {
                present[static_cast<std::size_t>(i)].push_back(k);
            }
        }
        const double height = PositionHeight(present[static_cast<std::size_t>(i)].size());
        height_in_bars += height;
        lowest_position = std::min(lowest_position, height);
    }

    // Row labels and value marks share a font that shrinks, down to
    // kSmallestTextPixels, until a mark fits the height of a bar position.
    // Below that size a row whose label would touch the one above it goes
    // without (its tooltip names it), and so does a mark with no room in its
    // own position.
    const int plot_top = top;
    const int plot_bottom = bottom - axis_metrics.height() - 6;
    const double row_height =
        positions > 0 ? (plot_bottom - plot_top) * lowest_position / height_in_bars : 0;
    QFont row_font = axis_font;
    // (A mark is two pixels taller than its text.)
    while (positions > 0 && row_font.pixelSize() > kSmallestTextPixels &&
           QFontMetrics(row_font).height() + 2 > row_height) {
        row_font.setPixelSize(row_font.pixelSize() - 1);
    }
    const QFontMetrics row_metrics(row_font);
    layout_.row_pixel_size = row_font.pixelSize();
    int label_width = 0;
    for (const QString& label : labels) {
        label_width = std::max(label_width, row_metrics.horizontalAdvance(label));
    }

    const QRect plot(QPoint(inner.left() + label_width + 8, plot_top), QPoint(plot_right, plot_bottom));
    if (plot.width() < 8 || plot.height() < 8) {
        return;
    }
    if (!back_wall_clear) {
        painter.fillRect(plot, ToQColor(back_wall_color));
    }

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
                mark_room = std::max(mark_room, s->arrow_length + row_metrics.horizontalAdvance(
                                                                      QString::fromStdString(FormatChartValue(p.value))) +
                                                    8);
            }
        }
    }
    if (high <= low) {
        high = low + 1;
    }
    const int usable = std::max(plot.width() - mark_room, plot.width() / 3);
    double axis_high = low + (high - low) * plot.width() / usable;
    const double step = NiceStep(axis_high - low, std::max(1, plot.width() / 60));
    axis_high = std::ceil(axis_high / step - 1e-9) * step;
    const double scale = plot.width() / (axis_high - low);
    const auto x_of = [&](double v) { return plot.left() + static_cast<int>(std::lround((v - low) * scale)); };

    // Grid and value labels, only once there is something to measure.
    if (positions > 0) {
        QPen grid(kGrid);
        grid.setStyle(Qt::DotLine);
        for (double v = low; v <= axis_high + step / 2; v += step) {
            const int x = x_of(v);
            painter.setPen(grid);
            painter.drawLine(x, plot.top() + 1, x, plot.bottom() - 1);
            painter.setPen(Qt::black);
            painter.drawLine(x, plot.bottom(), x, plot.bottom() + 3);
            const QString text = QString::fromStdString(FormatChartValue(std::fabs(v) < step / 1e6 ? 0.0 : v));
            const int w = axis_metrics.horizontalAdvance(text);
            painter.drawText(QRect(x - w / 2 - 1, plot.bottom() + 4, w + 2, axis_metrics.height()), Qt::AlignCenter,
                             text);
        }
    }
    painter.setPen(Qt::black);
    painter.drawRect(plot);

    if (positions == 0) {
        return;
    }
    // Position i reaches from edges[i + 1] (top) to edges[i] (bottom).
    const double bar_height = plot.height() / height_in_bars;
    std::vector<double> edges{static_cast<double>(plot.bottom())};
    for (int i = 0; i < positions; ++i) {
        edges.push_back(edges.back() - bar_height * PositionHeight(present[static_cast<std::size_t>(i)].size()));
    }
    layout_.plot = plot;
    layout_.positions = positions;
    layout_.edges = edges;

    // Category labels from the top row down, each where it does not touch
    // the one drawn above it; every position keeps its tick.
    painter.setFont(row_font);
    int free_from = std::numeric_limits<int>::min();
    for (int i = positions - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        const int centre = static_cast<int>(std::lround((edges[at] + edges[at + 1]) / 2));
        painter.setPen(Qt::black);
        painter.drawLine(plot.left() - 3, centre, plot.left(), centre);
        const QRect box(inner.left(), centre - row_metrics.height() / 2, label_width + 4, row_metrics.height());
        if (box.top() < free_from) continue;
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, labels[at]);
        free_from = box.bottom() + 1;
        ++layout_.labels_drawn;
    }

    // Bars: position 0 at the bottom; within a position the bars of the
    // series that have a value there, side by side, the first series on top.
    struct Mark {
        QRect bar;
        QString text;
        int arrow;
        int top, bottom;  // the bar position, which the mark keeps inside
    };
    std::vector<Mark> marks;
    int thinnest = std::numeric_limits<int>::max();
    for (int i = 0; i < positions; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::vector<std::size_t>& bars = present[at];
        const double group_top = edges[at + 1] + bar_height * (PositionHeight(bars.size()) - bars.size()) / 2;
        for (std::size_t n = 0; n < bars.size(); ++n) {
            const SeriesData& s = *series[bars[n]];
            const ChartPoint& p = s.points[at];
            const int y0 = static_cast<int>(std::lround(group_top + static_cast<double>(n) * bar_height));
            const int y1 = static_cast<int>(std::lround(group_top + static_cast<double>(n + 1) * bar_height));
            const int x0 = x_of(0);
            const int x1 = x_of(p.value);
            const QRect bar(QPoint(std::min(x0, x1), y0), QPoint(std::max(x0, x1), std::max(y0, y1 - 1)));
            thinnest = std::min(thinnest, bar.height());
            painter.fillRect(bar, ToQColor(p.color.value_or(s.color)));
            painter.setPen(Qt::black);
            painter.drawRect(bar);
            if (s.marks_visible) {
                marks.push_back({bar, QString::fromStdString(FormatChartValue(p.value)), s.arrow_length,
                                 static_cast<int>(std::ceil(edges[at + 1])), static_cast<int>(std::floor(edges[at]))});
            }
        }
    }
    layout_.thinnest_bar = thinnest == std::numeric_limits<int>::max() ? 0 : thinnest;
    // Marks last, so that no bar covers them. A mark stays inside its bar
    // position, so that it covers no bar of another row; one that has no
    // room there, or would overlap a mark already drawn, is left out.
    std::vector<QRect> drawn_marks;
    for (const Mark& mark : marks) {
        const int start = mark.bar.right();
        const int w = row_metrics.horizontalAdvance(mark.text) + 6;
        const int h = row_metrics.height() + 2;
        if (h > mark.bottom - mark.top + 1) continue;
        const int centre = mark.bar.center().y();
        const int box_top = std::clamp(centre - h / 2, mark.top, mark.bottom + 1 - h);
        const QRect box(start + mark.arrow, box_top, w, h);
        if (std::any_of(drawn_marks.begin(), drawn_marks.end(), [&](const QRect& r) { return r.intersects(box); })) {
            continue;
        }
        drawn_marks.push_back(box);
        painter.setPen(Qt::black);
        if (mark.arrow > 0) {
            painter.drawLine(start, centre, start + mark.arrow, centre);
        }
        painter.fillRect(box, kMarkBack);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, mark.text);
    }
    layout_.marks_drawn = static_cast<int>(drawn_marks.size());
}

bool ChartWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    // Over a bar position: its label and every series' value there, so that
    // a row whose label or mark had no room can still be read.
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    const Layout& l = layout_;
    if (l.positions <= 0 || at.y() < l.plot.top() || at.y() > l.plot.bottom() || at.x() > l.plot.right()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    int i = 0;
    while (i + 1 < l.positions && at.y() < l.edges[static_cast<std::size_t>(i) + 1]) ++i;
    QString text;
    for (const auto& s : series) {
        if (i >= static_cast<int>(s->points.size())) continue;
        const ChartPoint& p = s->points[static_cast<std::size_t>(i)];
        if (text.isEmpty() && !p.label.empty()) text = ToQString(p.label);
        if (std::isnan(p.value)) continue;
        text += (text.isEmpty() ? "" : "\n") + ToQString(s->title) + ": " + QString::fromStdString(FormatChartValue(p.value));
    }
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
    }
    return true;
}

void ChartWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (menu.empty()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu popup(this);
    std::vector<std::pair<QAction*, std::function<void()>>> actions;
    for (const ChartMenuItem& item : menu) {
        QAction* action = popup.addAction(ToQString(item.text));
        action->setEnabled(!item.enabled || item.enabled());
        actions.emplace_back(action, item.handler);
    }
    QAction* chosen = popup.exec(event->globalPos());
    for (const auto& [action, handler] : actions) {
        if (action == chosen && handler) Application::RunHandler(handler);
    }
    event->accept();
}

}  // namespace qt

}  // namespace quintrel
