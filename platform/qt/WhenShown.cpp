#include "platform/qt/WhenShown.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace qorvane::platform {
namespace {

// The actions waiting for one widget to appear; one per widget, its child.
class ShowActions final : public QObject {
 public:
  // Found by name: without a meta-object of its own the class cannot be
  // told from the widget's other children by type.
  static inline const QString kName = QStringLiteral("qorvane-show-actions");

  explicit ShowActions(QWidget* widget) : QObject(widget) {
    setObjectName(kName);
    widget->installEventFilter(this);
  }

  std::vector<std::function<void()>> actions;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      const std::vector<std::function<void()>> due = std::move(actions);
      actions.clear();
      for (const auto& action : due) action();
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void WhenShown(QWidget* widget, std::function<void()> action) {
  if (widget->isVisible()) {
    action();
    return;
  }
  auto* waiting = static_cast<ShowActions*>(
      widget->findChild<QObject*>(ShowActions::kName, Qt::FindDirectChildrenOnly));
  if (waiting == nullptr) waiting = new ShowActions(widget);
  waiting->actions.push_back(std::move(action));
}

}  // namespace qorvane::platform
