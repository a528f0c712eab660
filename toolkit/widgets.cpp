// The Qt widgets behind labels, panels, page controls, images and windows.
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTimer>

#include <cmath>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/qt_widgets.h"
#include "text/ansi_text.h"

namespace quintrel::qt {

QColor ToQColor(Color color) { return QColor(color.red, color.green, color.blue); }

Color FromQColor(const QColor& color) {
    return Color{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                 static_cast<std::uint8_t>(color.blue())};
}

QFont ToQFont(const Font& font) {
    QFont result;
    // The designs name Windows fonts; the metric-compatible free fonts come
    // next, then whatever sans-serif font the system has.
    result.setFamilies({QString::fromStdString(font.name), QStringLiteral("Liberation Sans"),
                        QStringLiteral("Arimo"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                        QStringLiteral("DejaVu Sans")});
    result.setStyleHint(QFont::SansSerif);
    // "MS Sans Serif" runs about a tenth narrower than the Arial-metric fonts
    // standing in for it; the designs place captions by its widths.
    if (font.name == "MS Sans Serif") {
        result.setStretch(90);
    }
    result.setPixelSize(static_cast<int>(std::lround(font.size * 96.0 / 72.0)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return result;
}

QString ToQString(const std::string& text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

PixelImage ToPixelImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    PixelImage result(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            result.SetRaw(x, y, line[x] | 0xFF000000u);
        }
    }
    return result;
}

QImage ToQImage(const PixelImage& image) {
    QImage result(image.Width(), image.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < image.Width(); ++x) {
            line[x] = image.Raw(x, y);
        }
    }
    return result;
}

void RequireApplication(const char* what) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        throw std::logic_error(std::string(what) + " needs the Application object; create it first");
    }
}

QColor EdgeHighlight() { return QColor(255, 255, 255); }
QColor EdgeShadow() { return QColor(128, 128, 128); }

void DrawGreyedText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    painter.setPen(EdgeHighlight());
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(EdgeShadow());
    painter.drawText(rect, flags, text);
}

namespace {

int TextFlags(Alignment alignment) {
    switch (alignment) {
        case Alignment::Left: return Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        case Alignment::Center: return Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
        case Alignment::Right: return Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
    }
    return Qt::AlignLeft;
}

// One pixel wide edge around rect: top and left in `top_left`, bottom and right in `bottom_right`.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& top_left, const QColor& bottom_right) {
    painter.setPen(top_left);
    painter.drawLine(rect.left(), rect.top(), rect.right() - 1, rect.top());
    painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom() - 1);
    painter.setPen(bottom_right);
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
}

void DrawBevel(QPainter& painter, QRect& rect, Bevel bevel) {
    if (bevel == Bevel::None) {
        return;
    }
    if (bevel == Bevel::Lowered) {
        DrawEdge(painter, rect, EdgeShadow(), EdgeHighlight());
    } else {
        DrawEdge(painter, rect, EdgeHighlight(), EdgeShadow());
    }
    rect.adjust(1, 1, -1, -1);
}

}  // namespace

// ---- FormWidget ----

FormWidget::FormWidget(Form* owner) : QWidget(nullptr), owner_(owner) {}

bool FormWidget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        owner_->OnWindowActivated();
    }
    return handled;
}

namespace {

std::vector<std::string> LocalFiles(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

}  // namespace

void FormWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (owner_->on_files_dropped_ && !LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void FormWidget::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = LocalFiles(event->mimeData());
    if (!owner_->on_files_dropped_ || paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const auto handler = owner_->on_files_dropped_;
    Application::RunHandler([&] { handler(paths); });
}

void FormWidget::closeEvent(QCloseEvent* event) {
    if (owner_->OnCloseRequest(event->spontaneous())) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && owner_->OnEscape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- LabelWidget ----

LabelWidget::LabelWidget(QWidget* parent) : QWidget(parent) {}

void LabelWidget::SetText(const QString& text) {
    text_ = text;
    UpdateToolTip();
    update();
}

void LabelWidget::SetAlignment(Alignment alignment) {
    alignment_ = alignment;
    update();
}

QSize LabelWidget::TextSize() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text_), metrics.height());
}

void LabelWidget::SetFitWidth(bool fit) {
    fit_width_ = fit;
    UpdateToolTip();
    update();
}

QFont LabelWidget::DrawnFont() const {
    QFont drawn = font();
    if (!fit_width_ || drawn.pixelSize() <= 0) {
        return drawn;
    }
    while (drawn.pixelSize() > kSmallestTextPixels && QFontMetrics(drawn).horizontalAdvance(text_) > width()) {
        drawn.setPixelSize(drawn.pixelSize() - 1);
    }
    return drawn;
}

QString LabelWidget::DrawnText() const {
    if (!fit_width_) {
        return text_;
    }
    const QFontMetrics metrics(DrawnFont());
    if (metrics.horizontalAdvance(text_) <= width()) {
        return text_;
    }
    return metrics.elidedText(text_, Qt::ElideMiddle, width());
}

void LabelWidget::UpdateToolTip() {
    const bool shortened = fit_width_ && DrawnText() != text_;
    setToolTip(shortened ? text_ : QString());
}

void LabelWidget::StartClearTimer(int milliseconds, std::function<void()> clear) {
    if (clear_timer_ == nullptr) {
        clear_timer_ = new QTimer(this);
        clear_timer_->setSingleShot(true);
        QObject::connect(clear_timer_, &QTimer::timeout, this, [this] {
            if (clear_) {
                const std::function<void()> clear_now = std::move(clear_);
                clear_ = nullptr;
                clear_now();
            }
        });
    }
    clear_ = std::move(clear);
    clear_timer_->start(std::max(0, milliseconds));
}

void LabelWidget::StopClearTimer() {
    if (clear_timer_ != nullptr) {
        clear_timer_->stop();
    }
    clear_ = nullptr;
}

void LabelWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateToolTip();
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont drawn = DrawnFont();
    painter.setFont(drawn);
    // A smaller font keeps the height: centre it on the designed line.
    QRect area = rect();
    if (drawn.pixelSize() != font().pixelSize()) {
        const int shift = (QFontMetrics(font()).ascent() - QFontMetrics(drawn).ascent()) / 2;
        area.translate(0, std::max(0, shift));
    }
    const QString text = DrawnText();
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.drawText(area, TextFlags(alignment_), text);
    } else {
        DrawGreyedText(painter, area, TextFlags(alignment_), text);
    }
}

void LabelWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

// ---- PanelWidget ----

PanelWidget::PanelWidget(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void PanelWidget::SetText(const QString& text) {
    text_ = text;
    update();
}

void PanelWidget::SetBevels(Bevel outer, Bevel inner) {
    outer_ = outer;
    inner_ = inner;
    update();
}

QRect PanelWidget::TextArea() const {
    QRect inside = rect();
    for (Bevel bevel : {outer_, inner_}) {
        if (bevel != Bevel::None) inside.adjust(1, 1, -1, -1);
    }
    return inside;
}

QFont PanelWidget::DrawnFont() const {
    QFont drawn = font();
    const int room = TextArea().width();
    while (drawn.pixelSize() > kSmallestTextPixels && QFontMetrics(drawn).horizontalAdvance(text_) > room) {
        drawn.setPixelSize(drawn.pixelSize() - 1);
    }
    return drawn;
}

void PanelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect inside = rect();
    DrawBevel(painter, inside, outer_);
    DrawBevel(painter, inside, inner_);
    if (text_.isEmpty()) {
        setToolTip(QString());
        return;
    }
    // A text wider than the box is drawn smaller until it fits; one that
    // still does not fit keeps its beginning in view rather than losing both
    // ends.
    painter.setFont(DrawnFont());
    const bool fits = painter.fontMetrics().horizontalAdvance(text_) <= inside.width();
    // The whole text as the tooltip of a box that cannot show it all.
    setToolTip(fits ? QString() : text_);
    const int flags = (fits ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine;
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.drawText(inside, flags, text_);
    } else {
        DrawGreyedText(painter, inside, flags, text_);
    }
}

void PanelWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QWidget::changeEvent(event);
}

// ---- PageControlWidget ----

PageControlWidget::PageControlWidget(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(true);
    bar_->setElideMode(Qt::ElideNone);
    bar_->setFocusPolicy(Qt::TabFocus);
    QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index != current_) {
            SetCurrent(index);
        }
    });
}

QWidget* PageControlWidget::AddPage(const QString& caption) {
    auto* page = new QWidget(this);
    page->setAutoFillBackground(false);
    pages_.push_back(page);
    bar_->addTab(caption);
    if (current_ < 0) {
        SetCurrent(0);
    } else {
        page->hide();
    }
    Relayout();
    return page;
}

void PageControlWidget::SetPageCaption(int index, const QString& caption) { bar_->setTabText(index, caption); }

void PageControlWidget::SetCurrent(int index) {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("page index " + std::to_string(index) + " outside 0.." + std::to_string(Count() - 1));
    }
    current_ = index;
    for (int i = 0; i < Count(); ++i) {
        pages_[static_cast<std::size_t>(i)]->setVisible(i == index);
    }
    if (bar_->currentIndex() != index) {
        bar_->setCurrentIndex(index);
    }
    update();
}

QRect PageControlWidget::PageRect() const {
    return QRect(kPageLeft, kPageTop, std::max(0, width() - kPageLeft - kPageRight),
                 std::max(0, height() - kPageTop - kPageBottom));
}

void PageControlWidget::Relayout() {
    const int bar_height = kPageTop - 2;
    bar_->setGeometry(2, 0, std::max(0, width() - 4), bar_height);
    for (QWidget* page : pages_) {
        page->setGeometry(PageRect());
    }
}

void PageControlWidget::resizeEvent(QResizeEvent*) { Relayout(); }

void PageControlWidget::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = QRect(0, kPageTop - 3, width(), height() - (kPageTop - 3));
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = bar_->sizeHint();
    option.tabBarRect = bar_->geometry();
    option.selectedTabRect = bar_->tabRect(bar_->currentIndex()).translated(bar_->pos());
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

// ---- ImageWidget ----

ImageWidget::ImageWidget(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }

void ImageWidget::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void ImageWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

void ImageWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void ImageWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && on_click && isEnabled()) {
        on_click();
    }
}

}  // namespace quintrel::qt
