#include "platform/Frame.h"

#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <climits>

#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

// A group box that, without a border, paints nothing of its own. Its
// caption stands in the strip above the first control it holds: where the
// desktop's font is too large for the strip, the caption is drawn in a
// smaller size of it, never under the controls.
class GroupBox final : public QGroupBox {
 public:
  explicit GroupBox(bool border) : border_(border) { setFlat(!border); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    if (!border_) return;
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QFont caption = CaptionFont(option);
    painter.setFont(caption);
    option.fontMetrics = QFontMetrics(caption);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
  }

 private:
  QFont CaptionFont(QStyleOptionGroupBox option) const {
    int room = INT_MAX;  // the top of the highest control inside
    for (const QObject* child : children()) {
      if (child->isWidgetType()) room = std::min(room, static_cast<const QWidget*>(child)->y());
    }
    QFont font = this->font();
    if (option.text.isEmpty() || room == INT_MAX) return font;
    for (int pixels = QFontInfo(font).pixelSize(); pixels > 6; --pixels) {
      font.setPixelSize(pixels);
      option.fontMetrics = QFontMetrics(font);
      const QRect label =
          style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
      if (label.bottom() < room) break;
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
