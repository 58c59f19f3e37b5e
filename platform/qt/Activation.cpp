/*
 * The running instance binds a non-blocking Unix stream socket at a path, and once Watch hands it
 * to a QSocketNotifier on the event loop, each wake accepts and closes every pending connection
 * and then calls BringWindowsForward once. A later start uses RequestActivation, which only
 * connects and closes. BringWindowsForward restores minimised top-level windows, raises and
 * activates one of them or an open modal, and on X11 also asks the window manager through
 * _NET_ACTIVE_WINDOW. The destructor drops the notifier before it unlinks and closes the socket.
 */
#include "platform/qt/Activation.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef QORVANE_HAS_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <string_view>
#endif

namespace qorvane::platform {
namespace {

// False where the path does not fit a socket address.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The size check leaves room for the terminating NUL, which the copy includes: with a 108-byte
  // sun_path, a 107-byte path fits and a 108-byte one fails.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

#ifdef QORVANE_HAS_XCB

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  // The atom is only looked up, never created, so a name the server does not know gives
  // XCB_ATOM_NONE, as a failed reply does.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
  // Reads at most 4096 atoms of the root's supported list; a wanted atom beyond them counts as
  // unsupported.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
      nullptr);
  bool found = false;
  if (reply != nullptr && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so it is divided by the 4 bytes of each 32-bit atom.
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  std::free(reply);
  return found;
}

// _NET_ACTIVE_WINDOW with the source of a pager: the window manager restores,
// raises and focuses the window whatever the time of the user's last input
// to it. False where there is no X11 window manager that takes it.
bool AskWindowManager(QWindow& window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  xcb_connection_t* c = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
  if (screen == nullptr || active == XCB_ATOM_NONE || !Supported(c, screen->root, active)) {
    return false;
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = active;
  message.data.data32[0] = 2;  // source indication: a pager
  message.data.data32[1] = XCB_CURRENT_TIME;
  message.data.data32[2] = XCB_NONE;
  // Sent to the root with the substructure masks, which is where the window manager listens for
  // such requests.
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
  return true;
}

#else

// Without XCB only Qt's own raise and activate are tried.
bool AskWindowManager(QWindow&) { return false; }

#endif

}  // namespace

ActivationListener::ActivationListener(std::string path) : path_(std::move(path)) {
  sockaddr_un address;
  if (!SocketAddress(path_, address)) return;
  // Non-blocking, so the accept loop in Answer stops at an empty queue instead of waiting.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // What is there was left by an instance that died: the caller holds the
  // instance lock. Removing a link removes the link, not what it names.
  ::unlink(path_.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 8) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

ActivationListener::~ActivationListener() {
  // The notifier goes first, so it never watches a descriptor that is already closed.
  notifier_.reset();
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

void ActivationListener::Watch() {
  if (fd_ < 0 || notifier_) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { Answer(); });
}

void ActivationListener::Answer() {
  bool asked = false;
  // Several requests queued before one wake are all accepted, and they bring the windows forward
  // only once.
  for (;;) {
    const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) {
      if (errno == EINTR) continue;
      break;
    }
    ::close(connection);
    asked = true;
  }
  if (asked) BringWindowsForward();
}

bool RequestActivation(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  int result;
  // Retried only on EINTR; any other failure, such as no listener at the path, counts as no
  // running instance.
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  ::close(fd);
  return result == 0;
}

void BringWindowsForward() {
  QWidget* front = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Hidden windows and windows of any other type, dialogs included, are skipped.
    if (!widget->isVisible() || widget->windowType() != Qt::Window) continue;
    if (widget->isMinimized()) {
      // Clears only the minimised bit, so a maximised window comes back maximised.
      widget->setWindowState((widget->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    // The first window in Qt's list is used, which is not necessarily the frontmost one.
    if (front == nullptr) front = widget;
  }
  // An error box open over the window is what the user must answer first.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) {
    front = modal;
  }
  if (front == nullptr) return;
  front->raise();
  front->activateWindow();
  // The window manager's answer is ignored, since Qt's raise and activate have already been tried.
  if (QWindow* window = front->windowHandle()) AskWindowManager(*window);
}

}  // namespace qorvane::platform
