/*
 * A status bar control: a frame pinned along the bottom of its container that holds a row of
 * sunken text panels. A watch on the container calls GeometryChanged on each resize, which
 * stretches the bar across the bottom at its own height. The frame is its own subclass so that an
 * accessibility factory, installed with the first bar, presents it as a status bar. AddPanel adds
 * labels to a horizontal layout, and only the first of them takes the spare width.
 */
#include "platform/StatusBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "runtime/RuntimeError.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

namespace {

// Tells the bar whenever its container changes size.
class ResizeWatch final : public QObject {
 public:
  ResizeWatch(QObject* parent, std::function<void()> resized)
      : QObject(parent), resized_(std::move(resized)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    // The base result is returned, so the resize still reaches the container; the watch only
    // observes.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> resized_;
};

// The bar's widget; screen readers know it as a status bar, so that their
// "read the status bar" command finds the count.
class BarFrame final : public QFrame {};

// Every object that is not a BarFrame gets null, which leaves it to other factories.
QAccessibleInterface* AccessibleBar(const QString& /*className*/, QObject* object) {
  auto* bar = dynamic_cast<BarFrame*>(object);
  return bar != nullptr ? new QAccessibleWidget(bar, QAccessible::StatusBar) : nullptr;
}

QFrame* NewBarFrame() {
  // The static local installs the factory once, when the first bar is made.
  static const bool installed = [] {
    QAccessible::installFactory(&AccessibleBar);
    return true;
  }();
  (void)installed;
  return new BarFrame;
}

}  // namespace

class StatusBar::Panels {
 public:
  // Guarded pointers, because the container or the watch may be deleted before the bar is.
  QPointer<QWidget> container;
  QPointer<ResizeWatch> watch;
  QHBoxLayout* layout = nullptr;
  std::vector<QLabel*> labels;
  // Set while the bar moves itself, so that a resize caused by that move does not move it again.
  bool aligning = false;
};

StatusBar::StatusBar(Container& container, std::u16string name, int heightTwips)
    : Control(container, Native(NewBarFrame()), std::move(name)), panels_(std::make_unique<Panels>()) {
  QWidget* bar = impl().widget;
  panels_->container = ClientWidget(container);
  panels_->layout = new QHBoxLayout(bar);
  panels_->layout->setContentsMargins(0, 1, 0, 0);
  panels_->layout->setSpacing(2);
  // The watch lives on the bar, so it goes when the bar goes.
  panels_->watch = new ResizeWatch(bar, [this] { GeometryChanged(); });
  panels_->container->installEventFilter(panels_->watch);
  // Later controls must not cover it.
  bar->raise();
  SetHeight(heightTwips);
}

StatusBar::~StatusBar() {
  // The filter is removed only while both the container and the watch still exist.
  if (panels_->container && panels_->watch) panels_->container->removeEventFilter(panels_->watch);
}

void StatusBar::GeometryChanged() {
  // Nothing is done once the widget is gone or while a move is already under way.
  if (!panels_ || panels_->aligning || !panels_->container || !Alive()) return;
  const QWidget* client = panels_->container;
  // Clears the flag on every exit, thrown errors included.
  struct Flag {
    bool& value;
    explicit Flag(bool& v) : value(v) { value = true; }
    ~Flag() { value = false; }
  } aligning(panels_->aligning);
  // The bar keeps Height() and its top is the client height in twips minus that height, at x 0 and
  // the full client width.
  Move(0, PixelsToTwips(client->height()) - Height(), PixelsToTwips(client->width()), Height());
}

void StatusBar::AddPanel(std::u16string_view text, int minWidthTwips, std::u16string_view toolTip) {
  if (minWidthTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  auto* label = new QLabel(impl().widget);
  // Panels are numbered from 1, so the third panel of a bar named sb is named sb.Panel3.
  label->setObjectName(ToQString(Name()) + QStringLiteral(".Panel") +
                       QString::number(panels_->labels.size() + 1));
  // Plain text, so any markup in a panel's text is shown as it is written.
  label->setTextFormat(Qt::PlainText);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setContentsMargins(3, 0, 3, 0);
  label->setMinimumWidth(TwipsToPixels(minWidthTwips));
  label->setText(ToQString(text));
  if (!toolTip.empty()) label->setToolTip(ToQString(toolTip));
  // The first panel takes the spare width; the others keep to their text.
  const bool first = panels_->labels.empty();
  label->setSizePolicy(first ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                       QSizePolicy::Preferred);
  panels_->layout->addWidget(label, first ? 1 : 0);
  label->show();
  panels_->labels.push_back(label);
}

int StatusBar::PanelCount() const { return static_cast<int>(panels_->labels.size()); }

std::u16string StatusBar::PanelText(int panel) const {
  // Panel indexes run from 0; an index outside the panels raises an error.
  if (panel < 0 || panel >= PanelCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return ToU16(panels_->labels[static_cast<std::size_t>(panel)]->text());
}

void StatusBar::SetPanelText(int panel, std::u16string_view text) {
  if (panel < 0 || panel >= PanelCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  panels_->labels[static_cast<std::size_t>(panel)]->setText(ToQString(text));
}

}  // namespace qorvane::platform
