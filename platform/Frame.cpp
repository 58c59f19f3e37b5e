/*
 * Builds a frame on a group box: a captioned frame gets a titled border, any other a flat box that
 * paints nothing, and the frame's own widget is where its children go.
 */
#include "platform/Frame.h"

#include <QGroupBox>

#include "platform/WhenShown.h"
#include "platform/Twips.h"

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
    : Control(container, new GroupBox(border == Border::Captioned), std::move(name)) {
  if (border == Border::Captioned) {
    auto* box = static_cast<QGroupBox*>(widget());
    // The title goes through WhenShown rather than being set here; the caption is copied into the
    // lambda, so the caller's view need not outlive this call.
    WhenShown(box, [box, title = ToQString(caption)] { box->setTitle(title); });
  }
}

QWidget* Frame::ClientWidget() const { return widget(); }

}  // namespace qorvane::platform
