// The name list of the Win32 backend: a report-view list view with one
// column, virtual (LVS_OWNERDATA) over the core's NameList. The view holds
// no text: it asks for a row's text (LVN_GETDISPINFO) when it shows the row.
#include "platform/ListView.h"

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
  std::vector<int> columnTwips;
};

namespace {
// KeyDown's shift state: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftState() {
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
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
  impl().notify = [this](NMHDR& header) -> LRESULT {
    switch (header.code) {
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
        if (selected && change.iItem >= 0 && !impl().quiet && ItemClick) ItemClick(change.iItem);
        return 0;
      }
      case NM_DBLCLK:
        if (DblClick) DblClick();
        return 0;
      // A right click selects the row under it, which raises ItemClick
      // through LVN_ITEMCHANGED as a left click does.
      case LVN_KEYDOWN: {
        // Return comes as NM_RETURN; the other keys here.
        const WORD key = reinterpret_cast<NMLVKEYDOWN&>(header).wVKey;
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
  const int index = ListView_GetNextItem(impl().hwnd, -1, LVNI_SELECTED);
  if (index < 0) return std::nullopt;
  return index;
}

void ListView::SetSelectedItem(int index) {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  if (ListView_GetItemCount(impl().hwnd) != ItemCount()) Refresh();
  impl().quiet = true;
  ListView_SetItemState(impl().hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  impl().quiet = false;
}

}  // namespace qorvane::platform
