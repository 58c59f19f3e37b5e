/*
 * On X11 builds, asks the window manager for a window's frame before it is mapped. It interns the
 * request and extents atoms and checks that the root's `_NET_SUPPORTED` list names the request. It
 * then sends the request to the root window and polls the window's `_NET_FRAME_EXTENTS` property
 * every millisecond for up to 300 ms. Other builds, or a run without an X11 connection, always
 * give nullopt.
 */
#include "platform/qt/FrameExtents.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef QORVANE_HAS_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#endif

namespace qorvane::platform {

#ifdef QORVANE_HAS_XCB
namespace {

// Long enough for a busy window manager, short enough not to hold start-up
// up for long where it never answers although it says it would.
constexpr auto kAnswerWait = std::chrono::milliseconds(300);

// xcb replies are malloc'd; these free them when they leave scope, on every return path.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  const Owned<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
      &std::free);
  // A failed intern gives `XCB_ATOM_NONE`, which `AnnouncedFrame` treats as unsupported.
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
  const Owned<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
          nullptr),
      &std::free);
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, hence the division by 4; at most 4096 atoms are read.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (atoms[i] == wanted) return true;
  }
  return false;
}

std::optional<QMargins> FrameProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents) {
  const Owned<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
                             nullptr),
      &std::free);
  // 16 bytes are four 32-bit cardinals; an unset property (length 0) gives nullopt, so the caller
  // keeps polling.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
    return std::nullopt;
  }
  // left, right, top, bottom
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The property is ordered left, right, top, bottom, and `QMargins` takes left, top, right,
  // bottom: extents {4, 4, 24, 4} become `QMargins(4, 24, 4, 4)`.
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                  static_cast<int>(v[3]));
}

}  // namespace

std::optional<QMargins> AnnouncedFrame(QWindow& window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  // No application, or not running on the xcb platform.
  if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
  xcb_connection_t* c = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  if (screen == nullptr || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
      !Supported(c, screen->root, request)) {
    return std::nullopt;
  }

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  // Sent to the root with the substructure masks, so the window manager receives it; the message's
  // data stays zero.
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);

  // Each round reads the property, then sleeps 1 ms; a window manager that never sets it costs
  // about 300 ms.
  const auto until = std::chrono::steady_clock::now() + kAnswerWait;
  for (;;) {
    if (const std::optional<QMargins> frame = FrameProperty(c, id, extents)) return frame;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

#else

std::optional<QMargins> AnnouncedFrame(QWindow&) { return std::nullopt; }

#endif

}  // namespace qorvane::platform
