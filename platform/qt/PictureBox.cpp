/*
 * A drawing surface control that keeps a list of lines and repaints all of them, and that passes
 * mouse presses, moves and releases to the control's handlers. Surface is the widget and holds the
 * line list and the current width. Line and Cls only change that list and ask for a repaint, and
 * paintEvent draws the whole list each time. Positions go in and out in twips and are held in
 * pixels. Each line keeps the width in force when it was drawn.
 */
#include "platform/PictureBox.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "runtime/RuntimeError.h"
#include "platform/qt/Images.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

// Only left, right and middle have bits, so any other button maps to 0.
int ButtonBits(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= vbLeftButton;
  if (buttons & Qt::RightButton) bits |= vbRightButton;
  if (buttons & Qt::MiddleButton) bits |= vbMiddleButton;
  return bits;
}

// Shift 1, Ctrl 2, Alt 4, as the mouse events report them.
int ShiftBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= 1;
  if (modifiers & Qt::ControlModifier) bits |= 2;
  if (modifiers & Qt::AltModifier) bits |= 4;
  return bits;
}

// Points are stored already converted to pixels, so painting does no conversion.
struct DrawnLine {
  QPointF from, to;  // pixels
  int width;
};

}  // namespace

class PictureBox::Surface final : public QWidget {
 public:
  // Surface is built before PictureBox's own members and only keeps the reference, so owner_ must
  // not be used until construction ends.
  explicit Surface(PictureBox& owner) : owner_(owner) {
    // Moves are reported with no button held too.
    setMouseTracking(true);
  }

  // Every line since the last Cls, in the order drawn.
  std::vector<DrawnLine> lines;
  int drawWidth = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (lines.empty()) return;
    QPainter painter(this);
    for (const DrawnLine& line : lines) {
      // The pen is set per line because each line carries its own width.
      painter.setPen(QPen(Qt::black, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawLine(line.from, line.to);
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    // A press or release reports the one button that changed, while a move reports every button
    // held, which is 0 when none is.
    Report(owner_.MouseDown, event, event->button());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    Report(owner_.MouseMove, event, event->buttons());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    Report(owner_.MouseUp, event, event->button());
  }

 private:
  void Report(const MouseHandler& handler, const QMouseEvent* event, Qt::MouseButtons buttons) {
    const int bits = ButtonBits(buttons);
    // A press or release of a button the events do not name is not reported.
    if (!handler || (bits == 0 && event->type() != QEvent::MouseMove)) return;
    // Pixels times kTwipsPerPixel, the inverse of Line's division.
    const QPointF at = event->position() * kTwipsPerPixel;
    handler(bits, ShiftBits(event->modifiers()), static_cast<float>(at.x()),
            static_cast<float>(at.y()));
  }

  PictureBox& owner_;
};

PictureBox::PictureBox(Container& container, std::u16string name)
    : Control(container, Native(new Surface(*this)), std::move(name)),
      surface_(static_cast<Surface*>(impl().widget)) {}

PictureBox::~PictureBox() = default;

void PictureBox::SetMouseIcon(std::u16string_view resource) {
  const QPixmap image = ReadImage(ImageResourcePath(resource));
  if (image.isNull()) throw errors::Raise(errors::kResourceNotFound);
  // The cursor's hot spot is the image's centre, so a 32 by 32 image gives (16, 16).
  surface_->setCursor(QCursor(image, image.width() / 2, image.height() / 2));
}

void PictureBox::SetDrawWidth(int pixels) {
  if (pixels < 1) throw errors::Raise(errors::kInvalidPropertyValue);
  surface_->drawWidth = pixels;
}

int PictureBox::DrawWidth() const { return surface_->drawWidth; }

void PictureBox::Line(float x1, float y1, float x2, float y2) {
  surface_->lines.push_back(
      {QPointF(x1, y1) / kTwipsPerPixel, QPointF(x2, y2) / kTwipsPerPixel, surface_->drawWidth});
  surface_->update();
}

void PictureBox::Cls() {
  surface_->lines.clear();
  surface_->update();
}

int PictureBox::LineCount() const { return static_cast<int>(surface_->lines.size()); }

}  // namespace qorvane::platform
