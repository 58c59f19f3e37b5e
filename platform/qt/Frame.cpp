#include "platform/Frame.h"

#include <QGroupBox>

#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

// A group box that, without a border, paints nothing of its own.
class GroupBox final : public QGroupBox {
 public:
  explicit GroupBox(bool border) : border_(border) { setFlat(!border); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (border_) QGroupBox::paintEvent(event);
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
