#pragma once

#include <array>
#include <cstddef>
#include <set>

// Faults the real services can be told to raise, so that every failure path
// can be driven without touching file permissions or the desktop.
namespace qorvane::platform {

enum class Fault {
  ResourceLoad,    // EmbeddedResources::LoadResData: 326
  FolderLookup,    // UserFolders::SHGetSpecialFolderPathA: false, buffer untouched
  FileCreate,      // any DiskFiles open: 75, nothing created
  FileWrite,       // DiskFiles::Put: 57, nothing written
  FileLength,      // DiskFiles::Lof: 57
  FileRead,        // DiskFiles::Get: 57, nothing read
  LineRead,        // DiskFiles::LineInput: 57, nothing consumed
  FileClose,       // DiskFiles::Close: 57, the handle is released all the same
  FileDelete,      // DiskFiles::DeleteFileA: false, the file stays
  ClipboardClear,  // SystemClipboard::Clear: 521, the clipboard unchanged
  ClipboardSet,    // SystemClipboard::SetText: 521, the clipboard unchanged
};
inline constexpr std::size_t kFaultKinds = static_cast<std::size_t>(Fault::ClipboardSet) + 1;

// Which calls fail. Calls of each kind are counted from 1 as the services
// consult the plan; a service given no plan never fails on purpose.
class FaultPlan {
 public:
  // The nth call of this kind fails (n counts from 1).
  void FailCall(Fault fault, int n) { At(fault).nth.insert(n); }
  // The next call of this kind fails.
  void FailNext(Fault fault) { FailCall(fault, Calls(fault) + 1); }
  // Every call of this kind fails.
  void FailEvery(Fault fault) { At(fault).every = true; }

  // Counts a call of this kind and tells whether it is to fail.
  bool Fails(Fault fault) {
    Kind& kind = At(fault);
    ++kind.calls;
    return kind.every || kind.nth.count(kind.calls) > 0;
  }
  // How many calls of this kind have been made.
  int Calls(Fault fault) const { return kinds_[static_cast<std::size_t>(fault)].calls; }

 private:
  struct Kind {
    int calls = 0;
    bool every = false;
    std::set<int> nth;
  };
  Kind& At(Fault fault) { return kinds_[static_cast<std::size_t>(fault)]; }
  std::array<Kind, kFaultKinds> kinds_{};
};

// Whether a service with this plan (or none) fails the call.
inline bool Injected(FaultPlan* plan, Fault fault) { return plan != nullptr && plan->Fails(fault); }

}  // namespace qorvane::platform
