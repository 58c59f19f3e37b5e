#include "platform/Frame.h"

#include "platform/win32/Win32Control.h"

namespace qorvane::platform {

using winapi::CreateChild;
using winapi::ToWide;

// A frame is a surface of its own that holds the controls placed on it and
// receives their notifications, and draws its caption and border itself: a
// group box beneath the controls would draw over them (a button draws with
// its parent's clipping) and leave its old edges behind when it grows.
Frame::Frame(Container& container, std::u16string name, std::u16string_view caption, Border border)
    : Control(container,
              std::make_unique<Impl>(CreateChild(container, winapi::FrameAreaClass(), L"", WS_CLIPCHILDREN,
                                                 WS_EX_CONTROLPARENT)),
              std::move(name)),
      area_(std::make_unique<Area>()) {
  area_->hwnd = impl().hwnd;
  area_->captioned = border == Border::Captioned;
  area_->caption = ToWide(caption);
  winapi::SetFrameArea(impl().hwnd, area_.get());
}

Frame::~Frame() {
  if (Alive()) winapi::SetFrameArea(impl().hwnd, nullptr);
}

Container::Area& Frame::ClientArea() const { return *area_; }

}  // namespace qorvane::platform
