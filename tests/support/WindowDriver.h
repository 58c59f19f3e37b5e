#pragma once

// What a user does to the open main window, named by the controls' names, so
// that Form1's behaviour tests run on any backend: each backend gives one
// driver (tests/support/<backend>/), and the tests use nothing else of it.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "runtime/Files.h"
#include "runtime/Resources.h"
#include "runtime/Services.h"
#include "runtime/Shell.h"

namespace qorvane::platform {
class FaultPlan;
}

namespace qorvane::testing {

// Keys that the tests press on a control.
enum class Key { Return, KeypadEnter, Delete, Down };
// Mouse buttons.
enum class Button { Left, Right };

// A rectangle in the screen's pixels.
struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  // Lets the window handle what is pending (layout, painting, queued events).
  virtual void Settle() = 0;
  // A left click on a button or an option button.
  virtual void Click(std::string_view control) = 0;
  // Types text into the text box, one keystroke a character.
  virtual void Type(std::string_view control, std::u16string_view text) = 0;
  // Selects all of the text box's text and erases it with Backspace.
  virtual void EraseAll(std::string_view control) = 0;
  // Puts text in the text box at once, as a paste over all its text does:
  // one change, with none of the text's beginnings on the way.
  virtual void Replace(std::string_view control, std::u16string_view text) = 0;
  // A left click, or a click and a double click, on a list's row, scrolled
  // into view first.
  virtual void ClickItem(std::string_view list, int row) = 0;
  virtual void DoubleClickItem(std::string_view list, int row) = 0;
  // A right click on a list's row, scrolled into view first.
  virtual void RightClickItem(std::string_view list, int row) = 0;
  // Gives the control the keyboard focus and presses and releases the key.
  virtual void PressKey(std::string_view control, Key key) = 0;
  // The text a text box shows.
  virtual std::u16string Text(std::string_view control) const = 0;
  // Whether a text box's text ends at a NUL put in it (Windows' edit
  // control: its text is a window text) rather than holding it.
  virtual bool TextEndsAtNul() const = 0;
  // Whether the list's current row is inside its visible area.
  virtual bool CurrentItemVisible(std::string_view list) const = 0;

  // The backend's twips to a pixel of the screen (15 at 96 pixels to the
  // inch).
  virtual double TwipsPerPixel() const = 0;
  // Where the control is on the screen: its rectangle in pixels, in the
  // client area of the form or frame that holds it. "Form1" gives its
  // client area at (0, 0).
  virtual PixelRect Geometry(std::string_view control) const = 0;
  // The name of the form or frame whose client area holds the control.
  virtual std::string ContainerOf(std::string_view control) const = 0;
  // The caption a frame, a button or an option button shows.
  virtual std::u16string Caption(std::string_view control) const = 0;
  // The form's outer size in pixels, its window frame included (left and
  // top are 0).
  virtual PixelRect OuterSize() const = 0;

  // Asks for a new size of the form's client area in pixels, as a drag of
  // the window's border does: the window's limits apply on the way.
  virtual void ResizeForm(int width, int height) = 0;
  // Minimises the form, and restores it.
  virtual void Minimise() = 0;
  virtual void Restore() = 0;

  // The mouse on a control, at a point in the control's own pixels: a
  // button pressed, a move with the pressed buttons held, a button released.
  virtual void MouseDown(std::string_view control, int x, int y, Button button) = 0;
  virtual void MouseMove(std::string_view control, int x, int y) = 0;
  virtual void MouseUp(std::string_view control, int x, int y, Button button) = 0;
};

// The system's own services of the backend, each consulting one fault plan
// (or none): files whose paths beginning with "\" start at a drive root,
// the user's templates folder, the table built into the program and the
// system clipboard.
class SystemServices {
 public:
  virtual ~SystemServices() = default;
  virtual runtime::Files& Files() = 0;
  virtual runtime::Shell& Shell() = 0;
  virtual runtime::Resources& Resources() = 0;
  virtual runtime::Clipboard& Clipboard() = 0;
  // The file on disk that a path of Files() names.
  virtual std::filesystem::path NativePath(std::u16string_view path) const = 0;
  // The clipboard's text, as another program reads it, and text put there
  // by another program.
  virtual std::u16string ClipboardText() const = 0;
  virtual void SetClipboardText(std::u16string_view text) = 0;
};

// The driver of the backend that the tests are built with, for the open Form1.
std::unique_ptr<WindowDriver> MakeWindowDriver();
// The backend's files on this system's disk, with paths that begin with "\"
// starting at driveRoot.
std::unique_ptr<runtime::Files> MakeDiskFiles(const std::string& driveRoot);
// The backend's system services with faults (or none), the drive's root at
// home/drive. Where the templates folder is found through the user's home
// (HOME on Linux), it is under home while the object lives; on Windows it is
// the user's own.
std::unique_ptr<SystemServices> MakeSystemServices(platform::FaultPlan* faults,
                                                   const std::filesystem::path& home);

}  // namespace qorvane::testing
