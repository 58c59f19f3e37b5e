#include "platform/Frame.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <climits>
#include <qdrawutil.h>

#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

// A group box that, without a border, paints nothing of its own. With one
// it is the classic frame: an etched line around the box, broken at the top
// left by the caption, which stands in the strip above the first control
// the box holds. Where the desktop's font is too large for the strip, the
// caption is drawn in a smaller size of it, never under the controls.
// Painted here rather than by the style: Qt's own style draws its border as
// an image it loads by file name, and so loads every image-format plugin
// the system has (SVG and JPEG among them) in the window's first paint.
class GroupBox final : public QGroupBox {
 public:
  explicit GroupBox(bool border) : border_(border) { setFlat(!border); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    if (!border_) return;
    QPainter painter(this);
    const QString caption = title();
    const QFont font = CaptionFont(caption);
    const QFontMetrics metrics(font);
    const QRect label = CaptionRect(metrics, caption);
    QRect frame = rect();
    frame.setTop(label.center().y());
    qDrawShadeRect(&painter, frame, palette(), /*sunken=*/true, /*lineWidth=*/1);
    if (caption.isEmpty()) return;
    painter.fillRect(label.adjusted(-kCaptionGap, 0, kCaptionGap, 0), palette().window());
    painter.setFont(font);
    style()->drawItemText(&painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                          palette(), isEnabled(), caption, QPalette::WindowText);
  }

 private:
  // Between the frame's corner and the caption, and on each side of it.
  static constexpr int kCaptionIndent = 8;
  static constexpr int kCaptionGap = 2;

  static QRect CaptionRect(const QFontMetrics& metrics, const QString& caption) {
    return {kCaptionIndent, 0, metrics.horizontalAdvance(caption), metrics.height()};
  }

  // The widget's own font where the caption fits above the first control:
  // each other size is a font engine of its own, with its own fallback
  // fonts for the Chinese characters, to be loaded in the first paint.
  QFont CaptionFont(const QString& caption) const {
    int room = INT_MAX;  // the top of the highest control inside
    for (const QObject* child : children()) {
      if (child->isWidgetType()) room = std::min(room, static_cast<const QWidget*>(child)->y());
    }
    QFont font = this->font();
    if (caption.isEmpty() || room == INT_MAX) return font;
    const auto fits = [&] { return CaptionRect(QFontMetrics(font), caption).bottom() < room; };
    for (int pixels = QFontInfo(font).pixelSize() - 1; !fits() && pixels > 6; --pixels) {
      font.setPixelSize(pixels);
    }
    return font;
  }

 private:
  bool border_;
};

}  // namespace

Frame::Frame(Container& container, std::u16string name, std::u16string_view caption, Border border)
    : Control(container, Native(new GroupBox(border == Border::Captioned)), std::move(name)),
      area_(std::make_unique<Area>(impl().widget)) {
  if (border == Border::Captioned) {
    auto* box = static_cast<QGroupBox*>(impl().widget);
    box->setTitle(ToQString(caption));
  }
}

Frame::~Frame() = default;

Container::Area& Frame::ClientArea() const { return *area_; }

}  // namespace qorvane::platform
