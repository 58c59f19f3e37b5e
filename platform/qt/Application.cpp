#include "platform/Application.h"

#include <QApplication>
#include <QFont>
#include <filesystem>
#include <optional>

#include "platform/qt/DiskFiles.h"
#include "platform/qt/EmbeddedResources.h"
#include "platform/qt/InstanceLock.h"
#include "platform/qt/ModalMessageBoxes.h"
#include "platform/qt/SystemClipboard.h"
#include "platform/qt/UserFolders.h"

namespace qorvane::platform {
namespace {

// Beside the working file, hidden: ".API_235.tmp.lock".
std::string InstanceLockPath(const std::string& workFile) {
  std::filesystem::path lock(workFile);
  lock.replace_filename("." + lock.filename().string() + ".lock");
  return lock.string();
}

}  // namespace

struct Application::Parts {
  Parts(int& argc, char** argv, FaultPlan* faults)
      : app(argc, argv), files("/", faults), shell(faults), resources(faults), clipboard(faults) {}

  QApplication app;
  // Held until the process ends.
  std::unique_ptr<InstanceLock> instanceLock;
  std::optional<bool> prevInstance;

  DiskFiles files;
  UserFolders shell;
  EmbeddedResources resources;
  SystemClipboard clipboard;
  ModalMessageBoxes messageBoxes;
};

Application::Application(int& argc, char** argv, FaultPlan* faults)
    : parts_(std::make_unique<Parts>(argc, argv, faults)) {
  QApplication::setApplicationName(QStringLiteral("Qorvane"));
  // The installed desktop entry, so that shells match the window to its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.qorvane.Qorvane"));
  // Text drawn unhinted, as the outlines are: hinting runs FreeType's
  // auto-hinter over every face and size the window uses, the Chinese
  // fallback face's thousands of glyphs included, before the first glyph is
  // drawn, and again for each glyph. At the window's sizes the two look
  // alike. First content under Xvfb 47.4 against 44.7 ms unhinted (21
  // interleaved rounds).
  QFont font = QApplication::font();
  font.setHintingPreference(QFont::PreferNoHinting);
  QApplication::setFont(font);
}

Application::~Application() = default;

bool Application::PrevInstance(std::u16string_view workFile) {
  if (!parts_->prevInstance) {
    parts_->instanceLock =
        std::make_unique<InstanceLock>(InstanceLockPath(parts_->files.NativePath(workFile)));
    // Only a lock held by another instance counts: a lock that cannot be made
    // at all must not keep the program from starting.
    parts_->prevInstance = parts_->instanceLock->state() == InstanceLock::State::HeldElsewhere;
  }
  return *parts_->prevInstance;
}
int Application::Major() const { return QORVANE_VERSION_MAJOR; }
int Application::Minor() const { return QORVANE_VERSION_MINOR; }

int Application::Run() { return QApplication::exec(); }

runtime::Files& Application::Files() { return parts_->files; }
runtime::Shell& Application::Shell() { return parts_->shell; }
runtime::Resources& Application::Resources() { return parts_->resources; }
runtime::Clipboard& Application::Clipboard() { return parts_->clipboard; }
runtime::MessageBoxes& Application::MessageBoxes() { return parts_->messageBoxes; }

}  // namespace qorvane::platform
