#pragma once

// A Form1 with the system around it: real files in a temporary folder, and
// fakes that tests can read or make fail for the shell, the resources, the
// clipboard and the message boxes. Standard C++ but for the backend's window
// driver and disk files (support/WindowDriver.h).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/TableText.h"
#include "runtime/RuntimeError.h"
#include "support/WindowDriver.h"
#include "window/Form1.h"
#include "window/StartUp.h"

namespace qorvane::testing {

// The folder lookup: a templates folder inside the test's temporary folder.
class FakeShell final : public runtime::Shell {
 public:
  explicit FakeShell(std::string folder) : folder_(std::move(folder)) {}
  bool SHGetSpecialFolderPathA(void*, std::span<char> path, int csidl, bool) override {
    if (fail || csidl != runtime::CSIDL_TEMPLATES || folder_.size() >= path.size()) return false;
    std::memcpy(path.data(), folder_.c_str(), folder_.size() + 1);
    return true;
  }
  bool fail = false;

 private:
  std::string folder_;
};

class FakeResources final : public runtime::Resources {
 public:
  std::span<const std::uint8_t> LoadResData(int id, std::string_view type) override {
    if (fail || id != resources::kTableResourceId || type != resources::kTableResourceType) throw errors::Raise(errors::kResourceNotFound);
    return bytes;
  }
  std::vector<std::uint8_t> bytes;
  bool fail = false;
};

class RecordingMessageBoxes final : public runtime::MessageBoxes {
 public:
  struct Box {
    std::u16string prompt;
    int buttons;
    std::u16string title;
  };
  int MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) override {
    boxes.push_back({std::u16string(prompt), buttons, std::u16string(title)});
    return runtime::vbOK;
  }
  std::vector<Box> boxes;
};

class RecordingClipboard final : public runtime::Clipboard {
 public:
  void Clear() override {
    if (failClear) throw errors::Raise(errors::kCannotOpenClipboard);
    text.reset();
    ++clears;
  }
  void SetText(std::u16string_view value) override {
    if (failSet) throw errors::Raise(errors::kCannotOpenClipboard);
    text = std::u16string(value);
  }
  std::optional<std::u16string> text;
  int clears = 0;
  bool failClear = false;
  bool failSet = false;
};

class FakeApp final : public runtime::App {
 public:
  bool PrevInstance(std::u16string_view file) override {
    workFile = file;
    return another;
  }
  int Major() const override { return 1; }
  int Minor() const override { return 0; }
  bool another = false;
  std::u16string workFile;  // what PrevInstance was asked about
};

inline std::vector<std::uint8_t> ReadFixture(const char* name) {
  std::ifstream file(std::filesystem::path(QORVANE_FIXTURES) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A folder of its own under the system's temporary folder, removed with all
// it holds.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("qorvane-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The table as the resource holds it: the text, then NULs up to a multiple of 4.
inline std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> text) {
  text.resize((text.size() + 3) / 4 * 4, 0);
  return text;
}

class WindowHarness {
 public:
  // table: the text of the built-in table (without alignment).
  explicit WindowHarness(const std::vector<std::uint8_t>& table = ReadFixture("small_table.txt"))
      : templates_((dir_.Path() / "Templates").string()),
        shell(templates_),
        filesOwned(MakeDiskFiles((dir_.Path() / "drive").string())),
        files(*filesOwned),
        tableLength(static_cast<std::int32_t>(table.size())) {
    std::filesystem::create_directory(dir_.Path() / "Templates");
    std::filesystem::create_directory(dir_.Path() / "drive");
    resources.bytes = Padded(table);
  }

  Form1Environment Environment() {
    return {files, shell, resources, clipboard, messageBoxes, app, tableLength, language};
  }
  Form1& Create() {
    form = std::make_unique<Form1>(Environment());
    return *form;
  }
  // The window made and loaded as the program starts it.
  Form1& Load() {
    form = LoadMainWindow(Environment());
    if (!form) throw std::logic_error("the window did not load: another instance runs");
    MakeWindowDriver()->Settle();
    return *form;
  }

  // The working file's path on this system.
  std::filesystem::path WorkFile() const { return std::filesystem::path(templates_) / "API_235.tmp"; }
  std::filesystem::path DriveRoot() const { return dir_.Path() / "drive"; }

 private:
  TemporaryFolder dir_;
  std::string templates_;

 public:
  FakeShell shell;
  std::unique_ptr<runtime::Files> filesOwned;
  runtime::Files& files;
  FakeResources resources;
  RecordingClipboard clipboard;
  RecordingMessageBoxes messageBoxes;
  FakeApp app;
  std::int32_t tableLength;
  runtime::Language language = runtime::Language::Chinese;
  std::unique_ptr<Form1> form;
};

}  // namespace qorvane::testing
