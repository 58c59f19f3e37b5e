/*
 * Sets up a Form1 over files in a temporary folder, a Templates folder inside it, counting message
 * boxes, and either the embedded table or an in-memory one. Create replaces any earlier form and
 * finds its new top-level window, Load also runs start-up and waits for the first paint, and
 * Destroy drains the deletions the old window left.
 */
#include "bench/BenchWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include "resources/TableText.h"

namespace qorvane::bench {
namespace {

// Runs in the member initializers, which works only because dir_ is declared before shell_ and so
// already exists.
std::string TemplatesIn(const QTemporaryDir& dir) {
  QDir(dir.path()).mkpath(QStringLiteral("Templates"));
  return dir.filePath(QStringLiteral("Templates")).toStdString();
}

}  // namespace

BenchWindow::BenchWindow()
    : shell_(TemplatesIn(dir_)),
      files_(dir_.filePath(QStringLiteral("drive")).toStdString()),
      resources_(std::make_unique<platform::EmbeddedResources>()),
      tableLength_(static_cast<std::int32_t>(resources::kTableTextLength)) {}

// tableLength_ is the unpadded text size; for a 10-character table, TableResources holds 12 bytes
// and TableBytes returns 10.
BenchWindow::BenchWindow(const std::string& table)
    : shell_(TemplatesIn(dir_)),
      files_(dir_.filePath(QStringLiteral("drive")).toStdString()),
      resources_(std::make_unique<TableResources>(table)),
      tableLength_(static_cast<std::int32_t>(table.size())) {}

BenchWindow::~BenchWindow() { Destroy(); }

Form1& BenchWindow::Create() {
  Destroy();
  // Snapshot of the existing top-levels, so window_ is the Form1 this call made and not one still
  // awaiting deletion.
  const QWidgetList before = QApplication::topLevelWidgets();
  form_ = std::make_unique<Form1>(
      Form1Environment{files_, shell_, *resources_, clipboard_, boxes_, app_, tableLength_});
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == QLatin1String("Form1") && !before.contains(top)) window_ = top;
  }
  return *form_;
}

bool BenchWindow::Load() {
  Create();
  if (!form_->Form_Load()) return false;
  // True only when start-up succeeded, a paint arrived and no message box has been counted.
  return WaitUntilPainted(window_) && boxes_.shown == 0;
}

void BenchWindow::Destroy() {
  if (!form_) return;
  form_.reset();
  window_ = nullptr;
  // Deferred deletions and the view's batched work go with the window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

std::span<const std::uint8_t> BenchWindow::TableBytes() {
  const std::span<const std::uint8_t> all = resources_->LoadResData(resources::kTableResourceId, resources::kTableResourceType);
  // Drops the zero padding after the table's own length.
  return all.first(std::min(all.size(), static_cast<std::size_t>(tableLength_)));
}

}  // namespace qorvane::bench
