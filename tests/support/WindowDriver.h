#pragma once

// What a user does to the open main window, named by the controls' names, so
// that Form1's behaviour tests run on any backend: each backend gives one
// driver (tests/support/<backend>/), and the tests use nothing else of it.
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Files.h"

namespace qorvane::testing {

// Keys that the tests press on a control.
enum class Key { Return, KeypadEnter, Delete, Down };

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
  // Whether the list's current row is inside its visible area.
  virtual bool CurrentItemVisible(std::string_view list) const = 0;
};

// The driver of the backend that the tests are built with, for the open Form1.
std::unique_ptr<WindowDriver> MakeWindowDriver();
// The backend's files on this system's disk, with paths that begin with "\"
// starting at driveRoot.
std::unique_ptr<runtime::Files> MakeDiskFiles(const std::string& driveRoot);

}  // namespace qorvane::testing
