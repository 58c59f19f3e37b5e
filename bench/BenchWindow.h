#pragma once

// A Form1 for the benchmarks with the program's own services: real files in a
// temporary folder, the real clipboard and, unless a synthetic table is
// given, the real built-in table. Only the folder lookup, the instance check
// and the message boxes are stand-ins, so nothing outside the temporary
// folder is touched and an error box cannot block.
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/Shown.h"
#include "runtime/RuntimeError.h"
#include "platform/qt/DiskFiles.h"
#include "resources/TableText.h"
#include "platform/qt/EmbeddedResources.h"
#include "platform/qt/SystemClipboard.h"
#include "window/Form1.h"

namespace qorvane::bench {

// The templates folder inside the benchmark's temporary folder.
class TempShell final : public runtime::Shell {
 public:
  explicit TempShell(std::string folder) : folder_(std::move(folder)) {}
  bool SHGetSpecialFolderPathA(void*, std::span<char> path, int csidl, bool) override {
    if (csidl != runtime::CSIDL_TEMPLATES || folder_.size() >= path.size()) return false;
    std::memcpy(path.data(), folder_.c_str(), folder_.size() + 1);
    return true;
  }

 private:
  std::string folder_;
};

// A table held in memory, padded as the built-in one is.
class TableResources final : public runtime::Resources {
 public:
  explicit TableResources(const std::string& text) : bytes_(text.begin(), text.end()) {
    bytes_.resize((bytes_.size() + 3) / 4 * 4, 0);
  }
  std::span<const std::uint8_t> LoadResData(int id, std::string_view type) override {
    if (id != resources::kTableResourceId || type != resources::kTableResourceType) throw errors::Raise(errors::kResourceNotFound);
    return bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

class CountingMessageBoxes final : public runtime::MessageBoxes {
 public:
  int MsgBox(std::u16string_view, int, std::u16string_view) override {
    ++shown;
    return runtime::vbOK;
  }
  int shown = 0;
};

class FirstInstance final : public runtime::App {
 public:
  bool PrevInstance(std::u16string_view) override { return false; }
  int Major() const override { return 1; }
  int Minor() const override { return 0; }
};

// The child widget of the window with that name, or null.
template <typename T = QWidget>
T* ChildOf(QWidget* window, const char* name) {
  return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

class BenchWindow {
 public:
  // The built-in table with the real embedded resources.
  BenchWindow();
  // A table given as its text.
  explicit BenchWindow(const std::string& table);
  ~BenchWindow();

  // Makes the window; Load runs the start-up and waits until the window has
  // been painted. False on an error box or a window that never showed.
  Form1& Create();
  bool Load();
  void Destroy();

  Form1& form() { return *form_; }
  // The window made by the last Create.
  QWidget* window() const { return window_; }
  std::span<const std::uint8_t> TableBytes();
  int errorBoxes() const { return boxes_.shown; }

 private:
  QTemporaryDir dir_;
  TempShell shell_;
  platform::DiskFiles files_;
  std::unique_ptr<runtime::Resources> resources_;
  platform::SystemClipboard clipboard_;
  CountingMessageBoxes boxes_;
  FirstInstance app_;
  std::int32_t tableLength_;
  std::unique_ptr<Form1> form_;
  QWidget* window_ = nullptr;
};

}  // namespace qorvane::bench
