#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "database/NameList.h"
#include "runtime/Files.h"
#include "runtime/Resources.h"
#include "runtime/Shell.h"
#include "definition/Definition.h"
#include "definition/ValueSearch.h"
#include "platform/CommandButton.h"
#include "platform/Form.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/ListView.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "runtime/Services.h"
#include "runtime/Texts.h"
#include "platform/StatusBar.h"
#include "platform/TextBox.h"

namespace qorvane {

// What the main window needs from the system.
struct Form1Environment {
  runtime::Files& files;
  runtime::Shell& shell;
  runtime::Resources& resources;
  runtime::Clipboard& clipboard;
  runtime::MessageBoxes& messageBoxes;
  runtime::App& app;
  // The byte length of the built-in table's text, without its alignment.
  std::int32_t tableLength;
  // The language of the captions, the status bar, the error boxes and what
  // the window says to a screen reader.
  runtime::Language language = runtime::Language::Chinese;
};

// The program's one window: the name list and search box on the left, the
// definition box and the pick list on the right, a splitter bar between them.
class Form1 final {
 public:
  static constexpr int kMaxPickListEntries = 32767;

  explicit Form1(const Form1Environment& environment);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // What the start-up reads from the system before the window is shown: the
  // working file's path and whether another instance runs; when none does,
  // the table written to the working file, read back whole and line by
  // line, and the file deleted again. A read's failure is kept, to be
  // reported in its turn by the procedure that shows that read.
  struct TableRead {
    std::u16string path;
    bool another = false;
    bool unusable = false;
    std::u16string text;
    std::exception_ptr textFailure;
    database::NameList names;
    std::exception_ptr namesFailure;
  };
  static TableRead ReadTable(const Form1Environment& environment);

  // The load event: the start-up sequence. False when another instance runs
  // and this one is to end at once.
  bool Form_Load();
  // The same with the table's files already read, by ReadTable with this
  // window's environment.
  bool Form_Load(TableRead table);

  // The definition line of a listed name as a declaration's right-hand side.
  std::u16string GetFullAPI(std::u16string_view strApi) const;
  // Reads the working file whole into the database text.
  void ReadData();
  // Reads the working file line by line into names, shows them, then the count.
  void AddAPI();

  std::u16string strTmpFile;
  std::u16string strAllApi;
  // The names LV1 shows, in the working file's order.
  database::NameList names;
  bool blnItemClick = false;
  float sngDownX = 0;

  // The window and its controls, containers before what they hold.
  platform::Form Me;
  platform::PictureBox lblSpt;
  platform::StatusBar SB1;
  platform::Frame Frame2;
  platform::Frame Frame3;
  platform::CommandButton Command3;
  platform::CommandButton Command2;
  platform::CommandButton Command1;
  platform::OptionButton Option2;
  platform::OptionButton Option1;
  platform::ListBox List2;
  platform::TextBox Text2;
  platform::Frame Frame1;
  platform::ListView LV1;
  platform::TextBox Text1;

 private:
  void Form_Resize();
  void Form_Unload();
  void LV1_ItemClick();
  void LV1_DblClick();
  void Text1_Change();
  void FindValue(std::u16string_view text);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void lblSpt_MouseDown(int button, float x);
  void lblSpt_MouseMove(int button, float x);
  void lblSpt_MouseUp(int button);

  // Runs a procedure that reports its own failures: any failure ends it and
  // shows the error box.
  template <typename Body>
  void ReportErrors(Body&& body);
  // The error box for an error number, in the window's language.
  void ShowError(int number);
  std::u16string_view Say(runtime::Phrase phrase) const;
  // ReadData's and AddAPI's second halves: what was read is taken in and
  // shown, or the read's failure reported.
  void TakeText(std::u16string text, const std::exception_ptr& failure);
  void ShowNames(const std::exception_ptr& failure);
  std::u16string SelectedName() const;

  Form1Environment env_;
  // The write left bytes at the working file's path that could be neither
  // removed nor emptied: the readers must not take them for the table.
  bool workFileUnusable_ = false;
  // Over strAllApi, built by the first lookup: start-up does not wait for it.
  mutable std::optional<definition::DefinitionIndex> index_;
  // Over strAllApi, built by the first search by value.
  std::optional<definition::ValueIndex> values_;
};

}  // namespace qorvane
