#pragma once

// A Form1 on the system's real services: DiskFiles rooted in a temporary
// folder, UserFolders under a temporary HOME, the table embedded in the
// executable and the application's clipboard, all consulting one FaultPlan.
// Only the message boxes (recorded) and the instance check are stand-ins.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/FormWidgets.h"
#include "platform/qt/DiskFiles.h"
#include "platform/qt/EmbeddedResources.h"
#include "platform/Faults.h"
#include "platform/qt/SystemClipboard.h"
#include "platform/qt/UserFolders.h"
#include "resources/TableText.h"
#include "support/WindowHarness.h"
#include "window/Form1.h"

namespace qorvane::testing {

// Points an environment variable elsewhere for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// The text of the embedded table, as the real resource service gives it.
inline std::string EmbeddedTableText() {
  platform::EmbeddedResources resources;
  const auto data =
      resources.LoadResData(resources::kTableResourceId, resources::kTableResourceType);
  return std::string(reinterpret_cast<const char*>(data.data()),
                     static_cast<std::size_t>(resources::kTableTextLength));
}

class RealServicesHarness {
 public:
  RealServicesHarness()
      : home_("HOME", dir_.path().toUtf8()),
        config_("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral(".config")).toUtf8()),
        files(dir_.filePath(QStringLiteral("drive")).toStdString(), &faults),
        shell(&faults),
        resources(&faults),
        clipboard(&faults) {
    QDir(dir_.path()).mkpath(QStringLiteral("drive"));
  }

  Form1& Create() {
    form = std::make_unique<Form1>(Form1Environment{
        files, shell, resources, clipboard, messageBoxes, app, resources::kTableTextLength});
    return *form;
  }
  Form1& Load() {
    Create();
    form->Form_Load();
    QApplication::processEvents();
    return *form;
  }

  QWidget* Window() const { return Widget<QWidget>("Form1"); }
  template <typename T = QWidget>
  T* Widget(const char* name) const {
    return FormWidget<T>(name);
  }

  // Where the working file goes: the templates folder under this HOME, or
  // the drive's root when the folder cannot be had.
  QString TemplatesFolder() const { return dir_.filePath(QStringLiteral("Templates")); }
  QString TemplatesWorkFile() const {
    return dir_.filePath(QStringLiteral("Templates/API_235.tmp"));
  }
  QString DriveWorkFile() const { return dir_.filePath(QStringLiteral("drive/API_235.tmp")); }

 private:
  QTemporaryDir dir_;
  // A fresh HOME per harness, so the templates folder is this test's own.
  ScopedEnv home_;
  ScopedEnv config_;

 public:
  platform::FaultPlan faults;
  platform::DiskFiles files;
  platform::UserFolders shell;
  platform::EmbeddedResources resources;
  platform::SystemClipboard clipboard;
  RecordingMessageBoxes messageBoxes;
  FakeApp app;
  std::unique_ptr<Form1> form;
};

}  // namespace qorvane::testing
