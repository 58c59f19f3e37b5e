#include "window/Form1.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "database/Module2.h"
#include "database/WorkFile.h"
#include "resources/TableText.h"
#include "runtime/RuntimeError.h"
#include "window/Steps.h"
#include "window/hook/Module1.h"

namespace qorvane {
namespace {

constexpr std::u16string_view kDesignFont = u"MS Sans Serif";
constexpr double kDesignFontPoints = 8.25;

using runtime::Phrase;

}  // namespace

Form1::Form1(const Form1Environment& environment)
    : Me(u"Form1"),
      lblSpt(Me, u"lblSpt"),
      SB1(Me, u"SB1", 375),
      Frame2(Me, u"Frame2", runtime::Text(Phrase::kDefinition, environment.language)),
      Frame3(Frame2, u"Frame3", u"", platform::Frame::Border::None),
      Command3(Frame3, u"Command3", runtime::Text(Phrase::kDelete, environment.language)),
      Command2(Frame3, u"Command2", runtime::Text(Phrase::kClear, environment.language)),
      Command1(Frame3, u"Command1", runtime::Text(Phrase::kCopy, environment.language)),
      Option2(Frame3, u"Option2", u"Public"),
      Option1(Frame3, u"Option1", u"Private"),
      List2(Frame2, u"List2"),
      Text2(Frame2, u"Text2", {.multiLine = true, .verticalScrollBar = true, .readOnly = true}),
      Frame1(Me, u"Frame1", runtime::Text(Phrase::kAllConstants, environment.language)),
      LV1(Frame1, u"LV1", names),
      Text1(Frame1, u"Text1", {}),
      env_(environment) {
  // The design: positions and sizes in twips within each control's container.
  Me.SetClientSize(10185, 6405);
  // The icon and the splitter's cursor are decoration: where their images
  // cannot be read (no memory left to decode them), the system's stand in.
  ResumeNext([&] { Me.SetIcon(u"qorvane.svg"); });
  lblSpt.Move(4450, 240, 70, 5775);
  ResumeNext([&] { lblSpt.SetMouseIcon(u"splitter.png"); });
  // In front of the frames, so that its marker shows while it is dragged
  // across one of them.
  lblSpt.ZOrder(0);
  SB1.Move(0, 6030, 10185, 375);
  SB1.AddPanel(u"", 1440);
  SB1.AddPanel(Say(Phrase::kDoubleClickHint), 1440, Say(Phrase::kDoubleClickHint));
  Frame2.Move(4560, 120, 5415, 5895);
  Frame3.Move(120, 5160, 5175, 615);
  Command3.Move(4200, 120, 855, 425);
  Command2.Move(3240, 120, 855, 425);
  Command1.Move(2280, 120, 855, 425);
  Option2.Move(1200, 240, 975, 255);
  Option1.Move(120, 240, 975, 255);
  List2.Move(120, 1920, 5175, 3180);
  Text2.Move(120, 240, 5175, 1575);
  Frame1.Move(120, 120, 4335, 5895);
  LV1.Move(120, 240, 4095, 4935);
  Text1.Move(120, 5280, 4095, 375);
  for (platform::Control* control : std::initializer_list<platform::Control*>{
           &Option2, &Option1, &List2, &Text2, &LV1, &Text1}) {
    control->SetFont(kDesignFont, kDesignFontPoints);
  }

  // For screen readers: what each control is, in the window's language; the
  // captions where there are any. Then the keyboard path through the window,
  // from where a search starts to the buttons that act on the pick list.
  lblSpt.SetAccessibleName(Say(Phrase::kSplitterName));
  lblSpt.SetAccessibleDescription(Say(Phrase::kSplitterDescription));
  SB1.SetAccessibleName(Say(Phrase::kStatusBarName));
  SB1.SetAccessibleDescription(Say(Phrase::kStatusBarDescription));
  Frame2.SetAccessibleName(Say(Phrase::kDefinition));
  Frame3.SetAccessibleName(Say(Phrase::kCopyDeclarations));
  Command3.SetAccessibleName(Say(Phrase::kDelete));
  Command3.SetAccessibleDescription(Say(Phrase::kDeleteDescription));
  Command2.SetAccessibleName(Say(Phrase::kClear));
  Command2.SetAccessibleDescription(Say(Phrase::kClearDescription));
  Command1.SetAccessibleName(Say(Phrase::kCopy));
  Command1.SetAccessibleDescription(Say(Phrase::kCopyDescription));
  Option2.SetAccessibleName(u"Public");
  Option2.SetAccessibleDescription(Say(Phrase::kPublicDescription));
  Option1.SetAccessibleName(u"Private");
  Option1.SetAccessibleDescription(Say(Phrase::kPrivateDescription));
  List2.SetAccessibleName(Say(Phrase::kPickListName));
  List2.SetAccessibleDescription(Say(Phrase::kPickListDescription));
  Text2.SetAccessibleName(Say(Phrase::kDefinitionBoxName));
  Text2.SetAccessibleDescription(Say(Phrase::kDefinitionBoxDescription));
  Frame1.SetAccessibleName(Say(Phrase::kAllConstants));
  LV1.SetAccessibleName(Say(Phrase::kNameListName));
  LV1.SetAccessibleDescription(Say(Phrase::kNameListDescription));
  Text1.SetAccessibleName(Say(Phrase::kSearchBoxName));
  Text1.SetAccessibleDescription(Say(Phrase::kSearchBoxDescription));
  Me.SetTabOrder(
      {&Text1, &LV1, &Text2, &List2, &Option1, &Option2, &Command1, &Command2, &Command3});

  Me.Resize = [this] { Form_Resize(); };
  Me.Unload = [this] { Form_Unload(); };
  LV1.ItemClick = [this](int) { LV1_ItemClick(); };
  LV1.DblClick = [this] { LV1_DblClick(); };
  // Enter on the selected name adds it to the pick list as a double-click
  // does, so the list fills without a mouse.
  LV1.KeyDown = [this](int keyCode, int) {
    if (keyCode == platform::vbKeyReturn) LV1_DblClick();
  };
  Text1.Change = [this] { Text1_Change(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  // The Delete key in the pick list does what the delete button does.
  List2.KeyDown = [this](int keyCode, int) {
    if (keyCode == platform::vbKeyDelete) Command3_Click();
  };
  lblSpt.MouseDown = [this](int button, int, float x, float) { lblSpt_MouseDown(button, x); };
  lblSpt.MouseMove = [this](int button, int, float x, float) { lblSpt_MouseMove(button, x); };
  lblSpt.MouseUp = [this](int button, int, float, float) { lblSpt_MouseUp(button); };
}

// The working file's reads, each with its failure kept for the procedure
// that shows it.
namespace {

template <typename Read>
std::exception_ptr Kept(Read&& read) noexcept {
  try {
    std::forward<Read>(read)();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

std::u16string ReadWholeText(runtime::Files& files, std::u16string_view path, bool unusable) {
  if (unusable) throw errors::Raise(errors::kPathFileAccessError);
  return database::ReadWholeFile(files, path);
}

void ReadAllNames(const Form1Environment& env, std::u16string_view path, bool unusable,
                  database::NameList& names) {
  if (unusable) throw errors::Raise(errors::kPathFileAccessError);
  // Room for every name at once: growing the store page by fresh page
  // took twice the memory touched, 68 against 31 ms under Wine (medians
  // of 7 runs on a loaded machine, page faults being slow there).
  names.ReserveForFile(static_cast<std::size_t>(std::max(env.tableLength, 0)));
  database::ReadNames(env.files, path, names);
}

}  // namespace

Form1::TableRead Form1::ReadTable(const Form1Environment& env) {
  TableRead table;
  // One instance per working file, not per login: two logins that share a
  // home folder share the file, so the lock goes with the file's path. The
  // path is found first for that.
  ResumeNext([&] { table.path = Module2::GetWorkFilePath(env.shell); });
  ResumeNext([&] { table.another = env.app.PrevInstance(table.path); });
  if (table.another) return table;
  std::exception_ptr writeFailure;
  ResumeNext([&] {
    table.unusable = !Module2::WriteResToFile(env.resources, env.files, table.path,
                                              resources::kTableResourceId,
                                              resources::kTableResourceType, env.tableLength,
                                              &writeFailure);
  });
  table.textFailure = Kept([&] { table.text = ReadWholeText(env.files, table.path, table.unusable); });
  // The whole read fails on what a failed write leaves; its box says why the
  // write failed (a full disk), not what the read then found.
  if (table.textFailure && writeFailure) table.textFailure = writeFailure;
  table.namesFailure = Kept([&] { ReadAllNames(env, table.path, table.unusable, table.names); });
  ResumeNext([&] { env.files.DeleteFileA(table.path); });
  return table;
}

bool Form1::Form_Load() { return Form_Load(ReadTable(env_)); }

bool Form1::Form_Load(TableRead table) {
  strTmpFile = std::move(table.path);
  if (table.another) return false;

  ResumeNext([&] {
    Me.SetCaption(u"Qorvane v" + definition::DecimalText(env_.app.Major()) + u"." +
                  definition::DecimalText(env_.app.Minor()));
  });
  ResumeNext([&] { LV1.SetView(platform::lvwReport); });
  ResumeNext([&] { Option1.SetValue(true); });
  ResumeNext([&] { LV1.AddColumnHeader(u"", Frame1.Width() - 600); });
  workFileUnusable_ = table.unusable;
  ResumeNext([&] { TakeText(std::move(table.text), table.textFailure); });
  ResumeNext([&] {
    names = std::move(table.names);
    ShowNames(table.namesFailure);
  });
  ResumeNext([&] { Me.Show(); });
  ResumeNext([&] { Module1::HookWindow(Me.hWnd()); });
  return true;
}

void Form1::Form_Unload() { Module1::UnhookWindow(Me.hWnd()); }

std::u16string Form1::GetFullAPI(std::u16string_view strApi) const {
  if (!index_) index_.emplace(strAllApi);
  return index_->GetFullAPI(strApi);
}

template <typename Body>
void Form1::ReportErrors(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const RuntimeError& error) {
    ShowError(error.Number());
  } catch (const std::bad_alloc&) {
    ShowError(errors::kOutOfMemory);
  } catch (const std::exception&) {
    ShowError(0);
  }
}

void Form1::ReadData() {
  std::u16string text;
  const std::exception_ptr failure =
      Kept([&] { text = ReadWholeText(env_.files, strTmpFile, workFileUnusable_); });
  TakeText(std::move(text), failure);
}

void Form1::TakeText(std::u16string text, const std::exception_ptr& failure) {
  ReportErrors([&] {
    if (failure) std::rethrow_exception(failure);
    // The indexes refer to the text: drop them before the text changes.
    index_.reset();
    values_.reset();
    strAllApi = std::move(text);
  });
}

void Form1::AddAPI() {
  ShowNames(Kept([&] { ReadAllNames(env_, strTmpFile, workFileUnusable_, names); }));
}

// The names read before a failure are shown too.
void Form1::ShowNames(const std::exception_ptr& failure) {
  ReportErrors([&] {
    LV1.Refresh();
    if (failure) std::rethrow_exception(failure);
    SB1.SetPanelText(0, std::u16string(Say(Phrase::kCount)) + definition::DecimalText(LV1.ItemCount()));
  });
}

void Form1::ShowError(int number) {
  env_.messageBoxes.MsgBox(runtime::ErrorText(number, env_.language),
                           runtime::vbOKOnly | runtime::vbExclamation, Say(Phrase::kErrorTitle));
}

std::u16string_view Form1::Say(runtime::Phrase phrase) const {
  return runtime::Text(phrase, env_.language);
}

std::u16string Form1::SelectedName() const {
  const std::optional<int> item = LV1.SelectedItem();
  if (!item) throw errors::Raise(errors::kInvalidProcedureCall);
  return LV1.ItemText(*item);
}

// Browsing and incremental search.

void Form1::LV1_ItemClick() {
  blnItemClick = true;
  ResumeNext([&] { Text1.SetText(SelectedName()); });
  ResumeNext([&] { Text2.SetText(GetFullAPI(SelectedName())); });
  blnItemClick = false;
}

void Form1::Text1_Change() {
  const std::u16string text = Text1.Text();
  if (text.empty() || blnItemClick) return;
  std::optional<int> found;
  ResumeNext([&] { found = LV1.FindItem(text); });
  if (!found) {
    FindValue(text);
    return;
  }
  ResumeNext([&] { LV1.EnsureVisible(*found); });
  ResumeNext([&] { LV1.SetSelectedItem(*found); });
  ResumeNext([&] { Text2.SetText(GetFullAPI(SelectedName())); });
}

// A text that no name begins with may be a number: the first constant with
// that value is selected, and the definition box lists every one. A text
// that is no number changes nothing.
void Form1::FindValue(std::u16string_view text) {
  const std::optional<definition::WholeNumber> value = definition::ReadWholeNumber(text);
  if (!value) return;
  definition::ValueMatches found;
  ResumeNext([&] {
    if (!values_) values_.emplace(strAllApi);
    // Only lines the name list holds: after a failed fill it holds fewer.
    found = values_->Find(*value, static_cast<std::size_t>(LV1.ItemCount()));
  });
  if (found.first.empty()) return;
  const int first = static_cast<int>(found.first.front().item);
  ResumeNext([&] { LV1.EnsureVisible(first); });
  ResumeNext([&] { LV1.SetSelectedItem(first); });
  ResumeNext([&] { Text2.SetText(definition::ListValueLines(found, env_.language)); });
}

// The pick list and the declaration copy.

void Form1::LV1_DblClick() {
  ResumeNext([&] {
    if (List2.ListCount() >= kMaxPickListEntries) return;
    if (!LV1.SelectedItem()) return;
    List2.AddItem(SelectedName());
  });
}

void Form1::Command3_Click() {
  ResumeNext([&] {
    if (List2.ListIndex() >= 0) List2.RemoveItem(List2.ListIndex());
  });
}

void Form1::Command2_Click() {
  ResumeNext([&] { List2.Clear(); });
}

void Form1::Command1_Click() {
  ReportErrors([&] {
    const std::u16string_view prefix = Option1.Value() ? u"Private Const " : u"Public Const ";
    std::u16string text;
    const int count = List2.ListCount();
    // Room for the whole text at once: an entry's line is about 50
    // characters (the table's 33 on average and the prefix), and pages of
    // the room that no line reaches are never touched. Growing it as it
    // filled copied it through fresh pages: 55 against 24 ms of the copy of
    // 32,767 entries under Wine (medians of 9, loaded machine).
    text.reserve(static_cast<std::size_t>(count) * 64);
    for (int i = 0; i < count; ++i) {
      const std::u16string rendered = GetFullAPI(List2.List(i));
      // Almost every line fits VB's line as it is: only a longer one is
      // built apart and split.
      if (prefix.size() + rendered.size() <= definition::kMaxLineLength) {
        text += prefix;
        text += rendered;
      } else {
        text += definition::DeclarationText(prefix, rendered);
      }
      text += u"\r\n";
    }
    env_.clipboard.Clear();
    env_.clipboard.SetText(text);
  });
}

// The splitter and the layout.

void Form1::lblSpt_MouseDown(int button, float x) {
  if (button != platform::vbLeftButton) return;
  sngDownX = x;
  ResumeNext([&] { lblSpt.SetDrawWidth(4); });
  ResumeNext([&] { lblSpt.Line(10, 0, 10, static_cast<float>(lblSpt.Height())); });
}

void Form1::lblSpt_MouseMove(int button, float x) {
  if (button != platform::vbLeftButton) return;
  ResumeNext([&] {
    const float newLeft = static_cast<float>(lblSpt.Left()) + x - sngDownX;
    if (newLeft > 1500 && newLeft < static_cast<float>(Me.ScaleWidth() - 1500)) {
      lblSpt.SetLeft(static_cast<int>(std::lround(newLeft)));
    }
  });
}

void Form1::lblSpt_MouseUp(int button) {
  if (button != platform::vbLeftButton) return;
  ResumeNext([&] { Frame1.SetWidth(lblSpt.Left() - 150); });
  ResumeNext([&] { LV1.SetColumnHeaderWidth(0, Frame1.Width() - 600); });
  ResumeNext([&] { LV1.SetWidth(Frame1.Width() - 250); });
  ResumeNext([&] { Text1.SetWidth(LV1.Width()); });
  ResumeNext([&] { Frame2.SetLeft(Frame1.Width() + 250); });
  ResumeNext([&] { Frame2.SetWidth(Me.ScaleWidth() - Frame2.Left() - 150); });
  ResumeNext([&] { Text2.SetWidth(Frame2.Width() - 250); });
  ResumeNext([&] { List2.SetWidth(Text2.Width()); });
  ResumeNext([&] { lblSpt.Cls(); });
}

void Form1::Form_Resize() {
  if (Me.Minimized()) return;
  ResumeNext([&] { Frame1.SetHeight(Me.ScaleHeight() - SB1.Height() - 100); });
  ResumeNext([&] { Frame2.SetHeight(Me.ScaleHeight() - SB1.Height() - 100); });
  ResumeNext([&] { Frame2.SetWidth(Me.ScaleWidth() - Frame1.Width() - 400); });
  ResumeNext([&] { LV1.SetHeight(Frame1.Height() - 1000); });
  ResumeNext([&] { Text1.SetTop(LV1.Height() + 400); });
  ResumeNext([&] { Text2.SetWidth(Frame2.Width() - 250); });
  ResumeNext([&] { List2.SetWidth(Text2.Width()); });
  ResumeNext([&] { List2.SetHeight(Frame2.Height() - 2600); });
  ResumeNext([&] { Frame3.SetTop(Frame2.Height() - 700); });
  ResumeNext([&] { lblSpt.SetHeight(Frame1.Height() - 100); });
}

}  // namespace qorvane
