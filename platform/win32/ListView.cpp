// The name list of the Win32 backend: a report-view list view with one
// column, virtual (LVS_OWNERDATA) over the core's NameList. The view holds
// no text: it asks for a row's text (LVN_GETDISPINFO) when it shows the row.
#include "platform/ListView.h"

#include <algorithm>

#include "platform/win32/Win32Control.h"
#include "runtime/RuntimeError.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace qorvane::platform {

class ListView::Model {
 public:
  explicit Model(const database::NameList& names) : names(names) {}
  const database::NameList& names;
  std::wstring row;  // the text handed to the view last; it copies it at once
  // The row last reported selected (LVN_ITEMCHANGED), -1 for none: where
  // SelectedItem looks first.
  int lastSelected = -1;
  std::vector<int> columnTwips;
  // ItemClick on a click, left or right (a right click selects the row
  // under it too): raised by the selection change the click made, or at the
  // click (NM_CLICK, NM_RCLICK) when it made none, as on the row already
  // selected. A key's selection change raises it as well, but is no click.
  bool keyPressed = false;
  bool clickRaised = false;
};

namespace {
// KeyDown's shift state: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftState() {
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// The list takes Enter (Return and the keypad's) for itself, as NM_RETURN:
// the window's keyboard handling (IsDialogMessageW) would take it first.
::WNDPROC listViewProc = nullptr;
::LRESULT CALLBACK WantsEnter(::HWND hwnd, ::UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  const ::LRESULT result = CallWindowProcW(listViewProc, hwnd, msg, wParam, lParam);
  if (msg == WM_GETDLGCODE && lParam != 0) {
    const auto& message = *reinterpret_cast<const MSG*>(lParam);
    if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) && message.wParam == VK_RETURN) {
      return result | DLGC_WANTMESSAGE;
    }
  }
  return result;
}

// The column header as a row of raised buttons, one for each column and
// one for the rest of the row: the visual style may draw it as a blank row,
// flush with the names below, that does not read as a header (Wine's does).
void PaintHeader(::HWND header, HDC dc) {
  RECT row{};
  GetClientRect(header, &row);
  FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
  const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const int count = Header_GetItemCount(header);
  int right = row.left;
  for (int i = 0; i < count; ++i) {
    RECT item{};
    if (!Header_GetItemRect(header, i, &item)) continue;
    wchar_t text[256] = {};
    HDITEMW about{};
    about.mask = HDI_TEXT;
    about.pszText = text;
    about.cchTextMax = 256;
    Header_GetItem(header, i, &about);
    DrawEdge(dc, &item, EDGE_RAISED, BF_RECT | BF_SOFT);
    RECT label = item;
    InflateRect(&label, -6, 0);
    DrawTextW(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    right = std::max<int>(right, item.right);
  }
  if (right < row.right) {
    RECT rest{right, row.top, row.right, row.bottom};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  SelectObject(dc, oldFont);
}

::WNDPROC headerProc = nullptr;
::LRESULT CALLBACK RaisedHeader(::HWND hwnd, ::UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(hwnd, &paint);
      PaintHeader(hwnd, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintHeader(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    default:
      return CallWindowProcW(headerProc, hwnd, msg, wParam, lParam);
  }
}
}  // namespace

ListView::ListView(Container& container, std::u16string name, const database::NameList& names)
    : Control(container,
              std::make_unique<Impl>(win32::CreateChild(
                  container, WC_LISTVIEWW, L"",
                  WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE)),
              std::move(name)),
      model_(std::make_unique<Model>(names)) {
  ListView_SetExtendedListViewStyle(impl().hwnd, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  win32::Subclass(impl().hwnd, WantsEnter, listViewProc);
  if (const HWND header = ListView_GetHeader(impl().hwnd); header != nullptr) {
    win32::Subclass(header, RaisedHeader, headerProc);
  }
  impl().notify = [this](NMHDR& header) -> LRESULT {
    switch (header.code) {
      case NM_CUSTOMDRAW: {
        // The selected row in the highlight colours whether or not the list
        // has the focus: the user types into the search box and watches the
        // list follow, and the view's own colours for a list without the
        // focus hardly differ from its background.
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
        if (draw.nmcd.hdr.hwndFrom != impl().hwnd) return CDRF_DODEFAULT;
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
          // Asked for each row only while the selected row is on screen:
          // each row's notification slows the list's paint under Wine.
          const int selected = model_->lastSelected;
          const int top = ListView_GetTopIndex(impl().hwnd);
          const bool shown = selected >= top && selected <= top + ListView_GetCountPerPage(impl().hwnd);
          return shown ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        }
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
            ListView_GetItemState(impl().hwnd, static_cast<int>(draw.nmcd.dwItemSpec), LVIS_SELECTED) != 0) {
          draw.nmcd.uItemState &= ~CDIS_SELECTED;
          draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
          draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        }
        return CDRF_DODEFAULT;
      }
      case LVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        if ((info.item.mask & LVIF_TEXT) != 0 && info.item.cchTextMax > 0) {
          const auto index = static_cast<std::size_t>(info.item.iItem);
          model_->row = index < model_->names.Size() ? win32::ToWide(model_->names.Text(index)) : std::wstring();
          const std::size_t length =
              std::min(model_->row.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
          model_->row.copy(info.item.pszText, length);
          info.item.pszText[length] = L'\0';
        }
        return 0;
      }
      case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
        const bool selected = (change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0;
        if (selected && change.iItem >= 0) model_->lastSelected = change.iItem;
        if (selected && change.iItem >= 0 && !impl().quiet && ItemClick) {
          model_->clickRaised = !model_->keyPressed;
          model_->keyPressed = false;
          ItemClick(change.iItem);
        }
        return 0;
      }
      case NM_CLICK:
      case NM_RCLICK: {
        const int item = reinterpret_cast<NMITEMACTIVATE&>(header).iItem;
        const bool raised = model_->clickRaised;
        model_->clickRaised = model_->keyPressed = false;
        if (!raised && item >= 0 && ListView_GetItemState(impl().hwnd, item, LVIS_SELECTED) != 0 && ItemClick) {
          ItemClick(item);
        }
        return 0;
      }
      case NM_DBLCLK:
        if (DblClick) DblClick();
        return 0;
      case NM_SETFOCUS:
        // Tabbed to before any row was chosen: the first row takes the focus
        // rectangle, not the selection, so that the keyboard's place shows.
        if (header.hwndFrom == impl().hwnd && ListView_GetItemCount(impl().hwnd) > 0 &&
            ListView_GetNextItem(impl().hwnd, -1, LVNI_FOCUSED) < 0) {
          ListView_SetItemState(impl().hwnd, 0, LVIS_FOCUSED, LVIS_FOCUSED);
        }
        return 0;
      case LVN_KEYDOWN: {
        // Return comes as NM_RETURN; the other keys here.
        const WORD key = reinterpret_cast<NMLVKEYDOWN&>(header).wVKey;
        model_->keyPressed = true;
        if (key != VK_RETURN && KeyDown) KeyDown(key == VK_DELETE ? vbKeyDelete : 0, ShiftState());
        return 0;
      }
      case NM_RETURN:
        if (KeyDown) KeyDown(vbKeyReturn, ShiftState());
        return 0;
      default:
        return 0;
    }
  };
  Refresh();
}

ListView::~ListView() = default;

void ListView::SetView(int view) {
  if (view < 0 || view > lvwReport) throw errors::Raise(errors::kInvalidPropertyValue);
  // Only the report view has a column header; every view shows one row per item.
  const LONG style = GetWindowLongW(impl().hwnd, GWL_STYLE);
  SetWindowLongW(impl().hwnd, GWL_STYLE, view == lvwReport ? style & ~LVS_NOCOLUMNHEADER : style | LVS_NOCOLUMNHEADER);
}

void ListView::AddColumnHeader(std::u16string_view text, int widthTwips) {
  if (widthTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  std::wstring caption = win32::ToWide(text);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = caption.data();
  column.cx = win32::TwipsToScreen(widthTwips, win32::ScreenDpi());
  const int at = ColumnHeaderCount();
  if (SendMessageW(impl().hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column)) < 0) {
    throw errors::Raise(errors::kOutOfMemory);
  }
  model_->columnTwips.push_back(widthTwips);
}

int ListView::ColumnHeaderCount() const { return static_cast<int>(model_->columnTwips.size()); }

int ListView::ColumnHeaderWidth(int column) const {
  if (column < 0 || column >= ColumnHeaderCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return model_->columnTwips[static_cast<std::size_t>(column)];
}

void ListView::SetColumnHeaderWidth(int column, int twips) {
  if (column < 0 || column >= ColumnHeaderCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  if (twips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  model_->columnTwips[static_cast<std::size_t>(column)] = twips;
  ListView_SetColumnWidth(impl().hwnd, column, win32::TwipsToScreen(twips, win32::ScreenDpi()));
}

void ListView::Refresh() {
  // Adding names costs the view nothing but its count.
  ListView_SetItemCountEx(impl().hwnd, static_cast<int>(model_->names.Size()), LVSICF_NOSCROLL);
  InvalidateRect(impl().hwnd, nullptr, FALSE);
}

int ListView::ItemCount() const { return static_cast<int>(model_->names.Size()); }

std::u16string ListView::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return model_->names.Text(static_cast<std::size_t>(index));
}

std::optional<int> ListView::FindItem(std::u16string_view text) const {
  const auto found = model_->names.Find(text);
  if (!found) return std::nullopt;
  return static_cast<int>(*found);
}

void ListView::EnsureVisible(int index) {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  if (ListView_GetItemCount(impl().hwnd) != ItemCount()) Refresh();
  ListView_EnsureVisible(impl().hwnd, index, FALSE);
}

std::optional<int> ListView::SelectedItem() const {
  // With one row selectable, the row last reported selected is the selected
  // one if it still is; asking the view costs O(log n) then. Its search for
  // the selected row goes through the rows one by one: under Wine 1.7 ms
  // for a row near the end of the table, most of a keystroke.
  const int last = model_->lastSelected;
  if (last >= 0 && last < ListView_GetItemCount(impl().hwnd) &&
      ListView_GetItemState(impl().hwnd, last, LVIS_SELECTED) != 0) {
    return last;
  }
  const int index = ListView_GetNextItem(impl().hwnd, -1, LVNI_SELECTED);
  if (index < 0) return std::nullopt;
  return index;
}

void ListView::SetSelectedItem(int index) {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  if (ListView_GetItemCount(impl().hwnd) != ItemCount()) Refresh();
  impl().quiet = true;
  // The row selected before lets go first: left to the view, Wine's list
  // view goes through every row of the list to deselect it.
  if (const auto before = SelectedItem(); before && *before != index) {
    ListView_SetItemState(impl().hwnd, *before, 0, LVIS_SELECTED);
  }
  ListView_SetItemState(impl().hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  impl().quiet = false;
}

}  // namespace qorvane::platform
