// The chart component: its data, and its painting with QPainter.
#include "toolkit/chart.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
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
#include "toolkit/chart_layout.h"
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
    auto data = std::make_unique<ChartSeriesData>();
    data->name = name_;
    data->title = std::move(title);
    data->color = color;
    data_ = data.get();
    widget->content.series.push_back(std::move(data));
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
    chart_->content.title.font = DefaultTitleFont();
    chart_->content.foot.font = DefaultFootFont();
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
        auto& data = chart_->content.series;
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

const ChartText& Chart::Title() const { return chart_->content.title; }

void Chart::SetTitle(ChartText title) {
    chart_->content.title = std::move(title);
    Changed();
}

void Chart::SetTitleText(std::string text) {
    chart_->content.title.lines = {std::move(text)};
    Changed();
}

const ChartText& Chart::Foot() const { return chart_->content.foot; }

void Chart::SetFoot(ChartText foot) {
    chart_->content.foot = std::move(foot);
    Changed();
}

void Chart::SetFootText(std::string text) {
    chart_->content.foot.lines = {std::move(text)};
    Changed();
}

const ChartGradient& Chart::Gradient() const { return chart_->content.gradient; }

void Chart::SetGradient(ChartGradient gradient) {
    chart_->content.gradient = gradient;
    Changed();
}

bool Chart::BackWallClear() const { return chart_->content.back_wall_clear; }

void Chart::SetBackWallClear(bool clear) {
    chart_->content.back_wall_clear = clear;
    Changed();
}

Color Chart::BackWallColor() const { return chart_->content.back_wall_color; }

void Chart::SetBackWallColor(Color color) {
    chart_->content.back_wall_color = color;
    Changed();
}

LegendStyle Chart::GetLegendStyle() const { return chart_->content.legend_style; }

void Chart::SetLegendStyle(LegendStyle style) {
    chart_->content.legend_style = style;
    Changed();
}

bool Chart::LegendVisible() const { return chart_->content.legend_visible; }

void Chart::SetLegendVisible(bool visible) {
    chart_->content.legend_visible = visible;
    Changed();
}

void Chart::Changed() { chart_->update(); }

ChartLayout Chart::CurrentLayout() const { return chart_->CurrentLayout(); }

// ---- Painting ----

namespace qt {

namespace {

const QColor kMarkBack(255, 255, 225);
const QColor kGrid(176, 176, 176);

// Text measured as the screen draws it.
class ScreenTextMeasure final : public TextMeasure {
public:
    int LineHeight(const Font& font, int pixels) const override { return QFontMetrics(QtFont(font, pixels)).height(); }
    int Width(const Font& font, int pixels, std::string_view text) const override {
        return QFontMetrics(QtFont(font, pixels)).horizontalAdvance(ToQString(std::string(text)));
    }

private:
    static QFont QtFont(const Font& font, int pixels) {
        QFont result = ToQFont(font);
        result.setPixelSize(pixels);
        return result;
    }
};

QRect ToQRect(const Bounds& b) { return QRect(b.left, b.top, b.width, b.height); }

int TextFlags(Alignment alignment) {
    switch (alignment) {
        case Alignment::Left: return Qt::AlignLeft | Qt::AlignVCenter;
        case Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        case Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft;
}

void DrawText(QPainter& painter, const LaidText& text) {
    QFont font = ToQFont(text.font);
    font.setPixelSize(text.pixels);
    painter.setFont(font);
    painter.setPen(ToQColor(text.font.color));
    painter.drawText(ToQRect(text.box), TextFlags(text.alignment), ToQString(text.text));
}

void PaintBackground(QPainter& painter, const QRect& all, const ChartGradient& gradient, const QColor& window) {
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
        painter.fillRect(all, window);
    }
    // The raised edge of the panel.
    painter.setPen(EdgeHighlight());
    painter.drawLine(all.topLeft(), all.topRight());
    painter.drawLine(all.topLeft(), all.bottomLeft());
    painter.setPen(EdgeShadow());
    painter.drawLine(all.bottomLeft(), all.bottomRight());
    painter.drawLine(all.topRight(), all.bottomRight());
}

void PaintLegend(QPainter& painter, const ChartLayout& layout) {
    if (layout.legend.width <= 0) return;
    const QRect box = ToQRect(layout.legend);
    painter.fillRect(box.translated(3, 3), QColor(128, 128, 128));
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    for (const ChartLegendEntry& entry : layout.legend_entries) {
        const QRect swatch = ToQRect(entry.swatch);
        painter.fillRect(swatch, ToQColor(entry.color));
        painter.setPen(Qt::black);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        DrawText(painter, entry.text);
    }
}

void PaintPlot(QPainter& painter, const ChartLayout& layout) {
    const QRect plot = ToQRect(layout.plot);
    if (layout.back_wall) painter.fillRect(plot, ToQColor(layout.back_wall_color));
    QPen grid(kGrid);
    grid.setStyle(Qt::DotLine);
    for (const ChartAxisTick& tick : layout.axis) {
        painter.setPen(grid);
        painter.drawLine(tick.x, plot.top() + 1, tick.x, plot.bottom() - 1);
        painter.setPen(Qt::black);
        painter.drawLine(tick.x, plot.bottom(), tick.x, plot.bottom() + 3);
        DrawText(painter, tick.text);
    }
    painter.setPen(Qt::black);
    painter.drawRect(plot);
    for (const int y : layout.row_ticks) painter.drawLine(plot.left() - 3, y, plot.left(), y);
    for (const LaidText& label : layout.row_labels) DrawText(painter, label);
    for (const ChartBar& bar : layout.bars) {
        painter.fillRect(ToQRect(bar.box), ToQColor(bar.color));
        painter.setPen(Qt::black);
        painter.drawRect(ToQRect(bar.box));
    }
    // Marks last, so that no bar covers them.
    for (const ChartMark& mark : layout.marks) {
        painter.setPen(Qt::black);
        if (mark.arrow_length > 0) {
            painter.drawLine(mark.arrow_x, mark.arrow_y, mark.arrow_x + mark.arrow_length, mark.arrow_y);
        }
        const QRect box = ToQRect(mark.text.box);
        painter.fillRect(box, kMarkBack);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        DrawText(painter, mark.text);
    }
}

}  // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {}

ChartLayout ChartWidget::CurrentLayout() const {
    // A chart placed partly outside its parent (a page or window smaller
    // than the chart) keeps its title, foot and labels whole inside the part
    // on view.
    const QRect all = rect();
    QRect shown = all;
    if (const QWidget* parent = parentWidget()) {
        shown &= QRect(-x(), -y(), parent->width(), parent->height());
        if (shown.width() < all.width() / 2 || shown.height() < all.height() / 2) shown = all;
    }
    return LayOutChart(content, Bounds{all.x(), all.y(), all.width(), all.height()},
                       Bounds{shown.x(), shown.y(), shown.width(), shown.height()}, ScreenTextMeasure());
}

void ChartWidget::paintEvent(QPaintEvent*) {
    layout_ = CurrentLayout();
    QPainter painter(this);
    PaintBackground(painter, rect(), content.gradient, palette().color(QPalette::Window));
    for (const auto* lines : {&layout_.title, &layout_.foot}) {
        for (const LaidText& line : *lines) DrawText(painter, line);
    }
    PaintLegend(painter, layout_);
    if (layout_.plot.width > 0) PaintPlot(painter, layout_);
}

bool ChartWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPoint at = help->pos();
    const ChartLayout& l = layout_;
    QString text;
    // Over a legend entry shortened to fit: its whole text.
    for (const ChartLegendEntry& entry : l.legend_entries) {
        if (entry.text.text != entry.whole_text && ToQRect(entry.text.box).united(ToQRect(entry.swatch)).contains(at)) {
            text = ToQString(entry.whole_text);
        }
    }
    // Over a bar position: its label and every series' value there, so that
    // a row whose label or mark had no room can still be read.
    const QRect plot = ToQRect(l.plot);
    if (text.isEmpty() && l.positions > 0 && at.y() >= plot.top() && at.y() <= plot.bottom() &&
        at.x() <= plot.right()) {
        int i = 0;
        while (i + 1 < l.positions && at.y() < l.edges[static_cast<std::size_t>(i) + 1]) ++i;
        for (const auto& s : content.series) {
            if (i >= static_cast<int>(s->points.size())) continue;
            const ChartPoint& p = s->points[static_cast<std::size_t>(i)];
            if (text.isEmpty() && !p.label.empty()) text = ToQString(p.label);
            if (std::isnan(p.value)) continue;
            text += (text.isEmpty() ? "" : "\n") + ToQString(s->title) + ": " +
                    QString::fromStdString(FormatChartValue(p.value));
        }
    }
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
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
