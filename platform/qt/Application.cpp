#include "platform/Application.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFont>
#include <QStandardPaths>
#include <filesystem>
#include <optional>

#include "platform/qt/Activation.h"
#include "platform/qt/DiskFiles.h"
#include "platform/qt/EmbeddedResources.h"
#include "platform/qt/EndSignals.h"
#include "platform/qt/InstanceLock.h"
#include "platform/qt/ModalMessageBoxes.h"
#include "platform/qt/StartConditions.h"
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

// Where the lock cannot sit beside the working file (a folder the user may
// read but not write): in the runtime folder, named from the working file's
// path, so that every start on that file meets the same lock. The runtime
// folder is the user's own; without one set, a private one made in /tmp.
std::string RuntimePath(const std::string& workFile, const QString& suffix) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return {};
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(workFile), QCryptographicHash::Sha256);
  const QString name = QStringLiteral("qorvane-") + QString::fromLatin1(digest.toHex().left(32)) +
                       suffix;
  return QFile::encodeName(folder + QLatin1Char('/') + name).toStdString();
}

std::string RuntimeLockPath(const std::string& workFile) {
  return RuntimePath(workFile, QStringLiteral(".lock"));
}

// Where the instance that holds the lock listens for later starts: always in
// the runtime folder, which is the user's own, as a socket must be. Only one
// the session names: Qt would otherwise make one in /tmp and say so on every
// start, the second's too.
std::string ActivationPath(const std::string& workFile) {
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return {};
  return RuntimePath(workFile, QStringLiteral(".sock"));
}

}  // namespace

struct Application::Parts {
  Parts(int& argc, char** argv, FaultPlan* faults)
      : app(argc, argv), files("/", faults), shell(faults), resources(faults), clipboard(faults) {
    endSignals.Watch();
  }

  EndSignals endSignals;
  QApplication app;
  // Held until the process ends.
  std::unique_ptr<InstanceLock> instanceLock;
  std::optional<bool> prevInstance;
  std::string activationPath;
  // Made by the holder of the lock; answers from the event loop.
  std::unique_ptr<ActivationListener> activation;

  DiskFiles files;
  UserFolders shell;
  EmbeddedResources resources;
  SystemClipboard clipboard;
  ModalMessageBoxes messageBoxes;
};

namespace {

// Before the toolkit, which cannot start without them.
int& Secured(int& argc) {
  if (const std::u16string failure = SecureBeforeToolkit(); !failure.empty()) EndUnstarted(failure);
  return argc;
}

}  // namespace

Application::Application(int& argc, char** argv, FaultPlan* faults)
    : parts_(std::make_unique<Parts>(Secured(argc), argv, faults)) {
  if (const std::u16string failure = SecureSessionBus(); !failure.empty()) EndUnstarted(failure);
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
    const std::string native = parts_->files.NativePath(workFile);
    std::string lockPath = InstanceLockPath(native);
    parts_->instanceLock = std::make_unique<InstanceLock>(lockPath);
    if (parts_->instanceLock->state() == InstanceLock::State::Unavailable) {
      const std::string elsewhere = RuntimeLockPath(native);
      if (!elsewhere.empty()) {
        parts_->instanceLock = std::make_unique<InstanceLock>(elsewhere);
        lockPath = elsewhere;
      }
    }
    parts_->activationPath = ActivationPath(native);
    if (parts_->instanceLock->state() == InstanceLock::State::Held) {
      EndSignals::RemoveOnFault(lockPath);
      EndSignals::RemoveOnFault(native);
      parts_->activation = std::make_unique<ActivationListener>(parts_->activationPath);
      if (parts_->activation->Listening()) EndSignals::RemoveOnFault(parts_->activationPath);
    }
    // Only a lock held by another instance counts: a lock that cannot be made
    // at all must not keep the program from starting.
    parts_->prevInstance = parts_->instanceLock->state() == InstanceLock::State::HeldElsewhere;
  }
  return *parts_->prevInstance;
}

void Application::ActivatePrevInstance() {
  if (parts_->prevInstance.value_or(false)) RequestActivation(parts_->activationPath);
}

int Application::Major() const { return QORVANE_VERSION_MAJOR; }
int Application::Minor() const { return QORVANE_VERSION_MINOR; }

int Application::Run() {
  // Asked to end before the loop: the main window, not yet on screen, is
  // closed as the loop would have closed it.
  if (EndSignals::Requested()) {
    EndSignals::CloseAll();
    return 0;
  }
  EndSignals::Running();
  if (parts_->activation) parts_->activation->Watch();
  return QApplication::exec();
}

runtime::Files& Application::Files() { return parts_->files; }
runtime::Shell& Application::Shell() { return parts_->shell; }
runtime::Resources& Application::Resources() { return parts_->resources; }
runtime::Clipboard& Application::Clipboard() { return parts_->clipboard; }
runtime::MessageBoxes& Application::MessageBoxes() { return parts_->messageBoxes; }

}  // namespace qorvane::platform
