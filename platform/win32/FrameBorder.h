#pragma once

// A captioned frame's look, apart from the rest of the backend so that the
// start-up floor probe (bench/win32/floor_probe.cpp) draws its frames alike
// without the backend's start-up.
#include <windows.h>

namespace qorvane::platform::winapi {

// Draws an etched border along the edges of border, in the dc of a
// surface being painted, and the caption in font over its top edge, indent
// pixels in; no caption where length is 0.
inline void DrawFrameBorder(HDC dc, RECT border, HFONT font, const wchar_t* caption, int length, int indent) {
  const HGDIOBJ oldFont = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  border.top += metrics.tmHeight / 2 - 1;
  DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
  if (length > 0) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption, length, &extent);
    RECT text{indent, 0, indent + extent.cx + 4, metrics.tmHeight};
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    ExtTextOutW(dc, indent + 2, 0, ETO_OPAQUE, &text, caption, static_cast<UINT>(length), nullptr);
  }
  SelectObject(dc, oldFont);
}

}  // namespace qorvane::platform::winapi
