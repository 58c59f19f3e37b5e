#include "platform/Form.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "runtime/RuntimeError.h"
#include "platform/qt/Images.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowTable.h"
#include "platform/qt/FrameExtents.h"

namespace qorvane::platform {
namespace {

// What the system proposes as the smallest outer size before the window's
// procedure has its say.
constexpr win32::POINTAPI kSystemMinTrackSize{136, 39};

// The window's own procedure: keeps the system's proposed limits and answers
// everything else with 0.
win32::LRESULT OwnWindowProc(win32::HWND, win32::UINT, win32::WPARAM, win32::LPARAM) { return 0; }

// An outer size in pixels, less the frame; "very large" stays unbounded.
int InnerExtent(std::int32_t outer, int frame) {
  if (outer >= QWIDGETSIZE_MAX) return QWIDGETSIZE_MAX;
  return std::clamp(outer - frame, 0, QWIDGETSIZE_MAX);
}

}  // namespace

class Form::Window final : public QWidget, public win32::WindowTarget {
 public:
  explicit Window(Form& form) : form_(form), hwnd_(win32::RegisterWindow(*this, &OwnWindowProc)) {}
  ~Window() override { win32::UnregisterWindow(hwnd_); }

  win32::HWND Handle() const { return hwnd_; }

  void ShowForm() {
    const bool wasShown = Shown();
    if (!shownOnce_) AskForFrame();
    ApplyTrackingLimits();
    if (!shownOnce_) {
      shownOnce_ = true;
      CentreOnScreen();
      // The first time, the window goes on screen when the event loop next
      // runs, with what the code that showed it did next: the load event
      // hooks the window right after showing it, and the hook's limits can
      // make it grow and move. A window moved after it is mapped and before
      // it paints shows its blank pixels on the way (without a window
      // manager), and its first paint comes later than when it goes on
      // screen at once in its final place.
      onScreenSoon_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!onScreenSoon_) return;  // closed meanwhile
            ResizedWhileWaiting();  // also behind the form's back
            PutOnScreen();
          },
          Qt::QueuedConnection);
    } else {
      PutOnScreen();
    }
    if (!wasShown) RaiseResize();
  }

  // Shown, or to be shown when the event loop next runs.
  bool Shown() const { return isVisible() || onScreenSoon_; }

  void SetInnerSize(QSize inner) {
    resize(inner);
    ResizedWhileWaiting();
  }

  void WindowProcChanged() override { ApplyTrackingLimits(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    FollowFrame();
    if (isVisible() && !showing_) RaiseResize();
  }

  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    FollowFrame();
  }

  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || isMinimized() == minimized_) return;
    minimized_ = isMinimized();
    if (isVisible() && !showing_) RaiseResize();
  }

  void closeEvent(QCloseEvent* event) override {
    if (form_.Unload) form_.Unload();
    event->accept();
    onScreenSoon_ = false;
  }

 private:
  // The frame is known once the window manager has decorated the window;
  // before that, what it said it would give.
  QMargins FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (outer == inner) return announcedFrame_;
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  }
  QSize FrameExtra() const {
    const QMargins frame = FrameMargins();
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom()).expandedTo(QSize(0, 0));
  }

  // Before the window is first shown, so that it is centred and limited with
  // its real frame from the start rather than growing once the frame shows.
  void AskForFrame() {
    if (!testAttribute(Qt::WA_WState_Created)) create();
    if (windowHandle() == nullptr) return;
    if (const std::optional<QMargins> frame = AnnouncedFrame(*windowHandle())) {
      announcedFrame_ = *frame;
    }
  }

  void FollowFrame() {
    if (FrameExtra() != limitsFrame_) ApplyTrackingLimits();
  }

  // Asks the current window procedure for the tracking limits, proposing
  // what the system would, and applies its answer to the inner size.
  void ApplyTrackingLimits() {
    // The platform window first: it knows the frame, where the platform can
    // tell before the window is on screen.
    if (!testAttribute(Qt::WA_WState_Created)) create();
    win32::MINMAXINFO info{};
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect();
    info.ptMaxSize = {available.width(), available.height()};
    info.ptMaxPosition = {available.x(), available.y()};
    info.ptMinTrackSize = kSystemMinTrackSize;
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    win32::SendMessageA(hwnd_, win32::WM_GETMINMAXINFO, 0, reinterpret_cast<win32::LPARAM>(&info));

    limitsFrame_ = FrameExtra();
    const QSize minimum(InnerExtent(info.ptMinTrackSize.x, limitsFrame_.width()),
                        InnerExtent(info.ptMinTrackSize.y, limitsFrame_.height()));
    const QSize maximum = QSize(InnerExtent(info.ptMaxTrackSize.x, limitsFrame_.width()),
                                InnerExtent(info.ptMaxTrackSize.y, limitsFrame_.height()))
                              .expandedTo(minimum);
    setMaximumSize(maximum);
    setMinimumSize(minimum);
    // Limits that change the size of a window shown but not yet on screen
    // keep it centred.
    if (shownOnce_ && windowHandle() != nullptr && !windowHandle()->isExposed()) {
      CentreOnScreen();
    }
    ResizedWhileWaiting();
  }

  void CentreOnScreen() {
    if (screen() == nullptr) return;
    const QMargins frame = FrameMargins();
    QRect outer(QPoint(0, 0), size() + FrameExtra());
    outer.moveCenter(screen()->availableGeometry().center());
    // The inner rectangle's place: right whether or not the platform knows
    // the frame yet.
    setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size()));
  }

  void WatchScreen() {
    if (watchedWindow_ == windowHandle() || windowHandle() == nullptr) return;
    watchedWindow_ = windowHandle();
    connect(watchedWindow_, &QWindow::screenChanged, this, [this] { ApplyTrackingLimits(); });
  }

  void PutOnScreen() {
    onScreenSoon_ = false;
    // Showing delivers the size the window had while hidden; the Resize for
    // it is raised by the caller.
    showing_ = true;
    show();
    showing_ = false;
    minimized_ = isMinimized();
    WatchScreen();
  }

  // A window waiting to go on screen is hidden to Qt, which tells it of no
  // resize: it raises Resize itself for a size other than the last one
  // raised, as a shown window does.
  void ResizedWhileWaiting() {
    if (onScreenSoon_ && !isVisible() && size() != raisedSize_) RaiseResize();
  }

  void RaiseResize() {
    raisedSize_ = size();
    if (form_.Resize) form_.Resize();
  }

  Form& form_;
  const win32::HWND hwnd_;
  bool shownOnce_ = false;
  bool showing_ = false;
  bool onScreenSoon_ = false;
  QSize raisedSize_;  // the size the last Resize was raised for
  bool minimized_ = false;
  QSize limitsFrame_{0, 0};
  QMargins announcedFrame_;
  QWindow* watchedWindow_ = nullptr;
};

Form::Form(std::u16string name)
    : window_(std::make_unique<Window>(*this)), area_(std::make_unique<Area>(window_.get())) {
  window_->setObjectName(ToQString(name));
}

Form::~Form() = default;

void Form::SetCaption(std::u16string_view caption) { window_->setWindowTitle(ToQString(caption)); }

std::u16string Form::Caption() const { return ToU16(window_->windowTitle()); }

void Form::SetIcon(std::u16string_view resource) {
  const QString path = ImageResourcePath(resource);
  if (!QFile::exists(path)) throw errors::Raise(errors::kResourceNotFound);
  // Its fixed-size renderings beside it (name-32.png), read as plain PNG
  // images. The image itself only when it has none: a scalable image would
  // need Qt's SVG plugins, whose loading costs start-up more than the whole
  // rest of the window.
  QIcon icon;
  const QFileInfo file(path);
  const QStringList renderings =
      QDir(file.path())
          .entryList({file.completeBaseName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
  for (const QString& rendering : renderings) {
    const QPixmap image = ReadImage(file.path() + u'/' + rendering);
    if (!image.isNull()) icon.addPixmap(image);
  }
  if (icon.isNull()) icon.addFile(path);
  if (icon.isNull()) throw errors::Raise(errors::kResourceNotFound);
  window_->setWindowIcon(icon);
}

void Form::SetClientSize(int widthTwips, int heightTwips) {
  if (widthTwips < 0 || heightTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  window_->SetInnerSize(QSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips)));
}

int Form::ScaleWidth() const { return PixelsToTwips(window_->width()); }

int Form::ScaleHeight() const { return PixelsToTwips(window_->height()); }

bool Form::Minimized() const { return window_->isMinimized(); }

bool Form::Visible() const { return window_->Shown(); }

win32::HWND Form::hWnd() const { return window_->Handle(); }

void Form::Show() { window_->ShowForm(); }

void Form::Close() { window_->close(); }

void Form::SetTabOrder(std::initializer_list<Control*> controls) {
  const Control* previous = nullptr;
  for (const Control* control : controls) {
    if (previous != nullptr) QWidget::setTabOrder(previous->impl_->widget, control->impl_->widget);
    previous = control;
  }
  if (controls.size() > 0) (*controls.begin())->impl_->widget->setFocus(Qt::TabFocusReason);
}

Container::Area& Form::ClientArea() const { return *area_; }

}  // namespace qorvane::platform
