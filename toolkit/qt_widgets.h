// Internal to toolkit: the Qt widgets behind the components. Only the
// toolkit's own .cpp files include this header.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QString>
#include <QTabBar>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/chart.h"
#include "toolkit/chart_layout.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "graphics/types.h"

namespace quintrel::qt {

QColor ToQColor(Color color);
Color FromQColor(const QColor& color);
QFont ToQFont(const Font& font);
// A Windows-1252 text for display.
QString ToQString(const std::string& text);
PixelImage ToPixelImage(const QImage& image);
QImage ToQImage(const PixelImage& image);

// An environment variable's value; empty when unset.
std::string EnvironmentText(const char* name);
// Shows the program-wide cursor; needs the Application to take effect.
void ApplyCursor();

// How many times the program has stopped being the active application.
std::uint64_t InactiveEpoch();
// The frame margins the window manager gave the last framed window: the best
// guess for a window about to be shown for the first time.
QMargins& KnownFrameMargins();

// Throws when no Application exists: widgets cannot be made without one.
void RequireApplication(const char* what);

// The colours of the raised and sunken edges.
QColor EdgeHighlight();
QColor EdgeShadow();
// Greyed text: the text in the shadow colour over a highlight offset by one
// pixel down and right.
void DrawGreyedText(class QPainter& painter, const QRect& rect, int flags, const QString& text);

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form* owner);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Form* owner_;
};

class LabelWidget : public QWidget {
public:
    explicit LabelWidget(QWidget* parent);
    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    void SetAlignment(Alignment alignment);
    Alignment GetAlignment() const { return alignment_; }
    QSize TextSize() const;
    // Shrink the font, then shorten the text, to fit the width.
    void SetFitWidth(bool fit);
    // The font and text as drawn at the current width.
    QFont DrawnFont() const;
    QString DrawnText() const;
    void StartClearTimer(int milliseconds, std::function<void()> clear);
    void StopClearTimer();
    // The whole text as the tooltip while it is drawn shortened.
    void UpdateToolTip();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
    Alignment alignment_ = Alignment::Left;
    bool fit_width_ = false;
    class QTimer* clear_timer_ = nullptr;
    std::function<void()> clear_;
};

class PanelWidget : public QWidget {
public:
    explicit PanelWidget(QWidget* parent);
    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    void SetBevels(Bevel outer, Bevel inner);
    Bevel Outer() const { return outer_; }
    Bevel Inner() const { return inner_; }
    // The box inside the bevels, where the text goes.
    QRect TextArea() const;
    // The font the text is drawn in: the widget's font, made smaller (down
    // to kSmallestTextPixels) while the text is wider than the text area.
    QFont DrawnFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
};

// Tabs on top, the page area below them inside a frame. Pages sit at the
// same place in the page area as they would in the original design: 4 pixels
// in from the sides and bottom, 24 pixels down from the top.
class PageControlWidget : public QWidget {
public:
    static constexpr int kPageLeft = 4;
    static constexpr int kPageTop = 24;
    static constexpr int kPageRight = 4;
    static constexpr int kPageBottom = 4;

    explicit PageControlWidget(QWidget* parent);
    QWidget* AddPage(const QString& caption);
    void SetPageCaption(int index, const QString& caption);
    int Count() const { return static_cast<int>(pages_.size()); }
    int Current() const { return current_; }
    void SetCurrent(int index);
    QWidget* PageWidget(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    QRect PageRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Relayout();
    QTabBar* bar_;
    std::vector<QWidget*> pages_;
    int current_ = -1;
};

class ImageWidget : public QWidget {
public:
    explicit ImageWidget(QWidget* parent);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    std::function<void()> on_click;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    QImage picture_;
    bool pressed_ = false;
};

// Holds a chart's content, lays it out for its size and paints the layout.
class ChartWidget : public QWidget {
public:
    explicit ChartWidget(QWidget* parent);

    ChartContent content;
    std::vector<ChartMenuItem> menu;

    // The layout for the widget's size now: texts and bars keep to the part
    // of the chart on view inside its parent.
    ChartLayout CurrentLayout() const;
    // What the last paint drew.
    const ChartLayout& LastLayout() const { return layout_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(class QContextMenuEvent* event) override;

private:
    ChartLayout layout_;
};

}  // namespace quintrel::qt
