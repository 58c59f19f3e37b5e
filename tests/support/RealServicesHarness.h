#pragma once

// A Form1 on the backend's real services (support/WindowDriver.h): files
// rooted in a temporary folder, the user's templates folder, the table built
// into the program and the system clipboard, all consulting one FaultPlan.
// Only the message boxes (recorded) and the instance check are stand-ins.
// Where the templates folder is the user's own (Windows), a working file
// left in it is removed before and after.
#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "database/AnsiCodePage.h"
#include "platform/shared/Faults.h"
#include "resources/TableText.h"
#include "support/WindowDriver.h"
#include "support/WindowHarness.h"
#include "window/Form1.h"
#include "window/StartUp.h"

namespace qorvane::testing {

class RealServicesHarness {
 public:
  RealServicesHarness() : services_(MakeSystemServices(&faults, dir_.Path())) {
    std::filesystem::create_directory(dir_.Path() / "drive");
    // Asked of services of their own, so that the plan counts no call.
    const auto probe = MakeSystemServices(nullptr, dir_.Path());
    std::array<char, 1024> folder{};
    if (probe->Shell().SHGetSpecialFolderPathA(nullptr, folder, runtime::CSIDL_TEMPLATES, true)) {
      templatesFolder_ = database::AnsiToText(folder.data());
    }
    const auto table = probe->Resources().LoadResData(resources::kTableResourceId, resources::kTableResourceType);
    tableText_.assign(reinterpret_cast<const char*>(table.data()), static_cast<std::size_t>(resources::kTableTextLength));
    RemoveWorkFile();
  }
  ~RealServicesHarness() {
    form.reset();
    RemoveWorkFile();
  }
  RealServicesHarness(const RealServicesHarness&) = delete;
  RealServicesHarness& operator=(const RealServicesHarness&) = delete;

  Form1Environment Environment() {
    return {services_->Files(), services_->Shell(), services_->Resources(), services_->Clipboard(),
            messageBoxes,       app,                resources::kTableTextLength};
  }
  Form1& Create() {
    form = std::make_unique<Form1>(Environment());
    return *form;
  }
  // The window made and loaded as the program starts it.
  Form1& Load() { return LoadInto(form, Environment()); }

  // The templates folder as the shell names it, and the working file in
  // it on disk; the working file at the drive's root, when the folder
  // cannot be had.
  const std::u16string& TemplatesFolder() const { return templatesFolder_; }
  std::filesystem::path TemplatesFolderOnDisk() const { return services_->NativePath(templatesFolder_); }
  std::filesystem::path TemplatesWorkFile() const {
    return services_->NativePath(templatesFolder_ + u"\\API_235.tmp");
  }
  std::filesystem::path DriveWorkFile() const { return dir_.Path() / "drive" / "API_235.tmp"; }

  // The text of the table built into the program.
  const std::string& TableText() const { return tableText_; }

  std::u16string ClipboardText() const { return services_->ClipboardText(); }
  void SetClipboardText(std::u16string_view text) { services_->SetClipboardText(text); }

 private:
  void RemoveWorkFile() const {
    if (templatesFolder_.empty()) return;
    std::error_code ignored;
    std::filesystem::permissions(TemplatesWorkFile(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove(TemplatesWorkFile(), ignored);
  }

  TemporaryFolder dir_;

 public:
  platform::FaultPlan faults;

 private:
  std::unique_ptr<SystemServices> services_;
  std::u16string templatesFolder_;
  std::string tableText_;

 public:
  RecordingMessageBoxes messageBoxes;
  FakeApp app;
  std::unique_ptr<Form1> form;
};

}  // namespace qorvane::testing
