// The window for screen readers and the keyboard: accessible names and
// descriptions, the Tab order, and the buttons and options without a mouse.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "support/FormWidgets.h"
#include "support/WindowHarness.h"

namespace qorvane {
namespace {

using testing::WindowHarness;

// The fourteen controls of Form1 by object name, checked for accessible names and, under English,
// for descriptions in ASCII only.
const char* const kControls[] = {"lblSpt",   "SB1",      "Frame2",  "Frame3",  "Command3",
                                 "Command2", "Command1", "Option2", "Option1", "List2",
                                 "Text2",    "Frame1",   "LV1",     "Text1"};

// Each test loads the window through the harness and waits until it is the active window.
class Access : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &harness.Load();
    QWidget* window = testing::FormWidget("Form1");
    ASSERT_NE(window, nullptr);
    // QApplication::focusWidget, which Key and Focused use, names a widget only while its window
    // is active, so the keyboard tests depend on this wait.
    window->activateWindow();
    constexpr int kHangGuardMs = 30000;  // the wait is for activation; this only ends a hang
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kHangGuardMs))
        << "hang guard: not active within " << kHangGuardMs / 1000 << " s";
  }

  // Returns "<no widget>" or "<no interface>" when the control or its accessible interface is
  // missing. Both start with '<', which the name test rejects.
  QString Accessible(const char* control, QAccessible::Text text) const {
    QWidget* widget = testing::FormWidget(control);
    if (widget == nullptr) return QStringLiteral("<no widget>");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(text) : QStringLiteral("<no interface>");
  }
  static std::string Focused() {
    const QWidget* widget = QApplication::focusWidget();
    return widget != nullptr ? widget->objectName().toStdString() : "<none>";
  }
  // Sends the key to whatever holds the focus, so each step starts from where the previous one
  // left the focus.
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  void FocusOn(const char* control) {
    testing::FormWidget(control)->setFocus(Qt::OtherFocusReason);
    // Asserting that the focus arrived stops a failed setFocus from showing up later as a wrong
    // result for a key.
    ASSERT_EQ(Focused(), control);
  }

  // The harness also records the clipboard's text, which the copy tests read and reset.
  WindowHarness harness;
  Form1* form = nullptr;
};

// Each name must be non-empty, must not be one of the sentinels above, and must differ from the
// names of all earlier controls; a duplicate is reported under the second control that uses it.
TEST_F(Access, EveryControlHasItsOwnAccessibleName) {
  QSet<QString> seen;
  for (const char* control : kControls) {
    const QString name = Accessible(control, QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << control;
    EXPECT_FALSE(name.startsWith(u'<')) << control << ": " << name.toStdString();
    EXPECT_FALSE(seen.contains(name)) << control << " shares its name " << name.toStdString();
    seen.insert(name);
  }
}

TEST_F(Access, CaptionedControlsAreNamedByTheirCaption) {
  const struct {
    const char* control;
    const char16_t* caption;
  } cases[] = {{"Frame1", u"所有常量"}, {"Frame2", u"定义"},   {"Command1", u"复制"},
               {"Command2", u"清除"},   {"Command3", u"删除"}, {"Option1", u"Private"},
               {"Option2", u"Public"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Accessible(c.control, QAccessible::Name), QString::fromUtf16(c.caption)) << c.control;
  }
}

// A screen reader's "read the status bar" command looks for this role.
TEST_F(Access, TheStatusBarIsAStatusBarWhoseFirstPanelReadsTheCount) {
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(testing::FormWidget("SB1"));
  ASSERT_NE(bar, nullptr);
  // Requires the StatusBar role and at least one child panel before the first panel's text is
  // read.
  EXPECT_EQ(bar->role(), QAccessible::StatusBar);
  ASSERT_GE(bar->childCount(), 1);
  EXPECT_TRUE(bar->child(0)->text(QAccessible::Name).startsWith(QStringLiteral("计数：")));
}

TEST_F(Access, TheListsAndBoxesAreDescribed) {
  for (const char* control : {"LV1", "Text1", "Text2", "List2"}) {
    EXPECT_FALSE(Accessible(control, QAccessible::Description).isEmpty()) << control;
  }
}

// The two options are one stop, as a group of option buttons is: Tab enters
// it at the selected one and the arrows choose.
TEST_F(Access, TabRunsFromTheSearchBoxToTheButtonsAndRoundAgain) {
  // Option2 is absent because the option group takes a single stop, at Option1 here. The final
  // Text1 checks that Tab wraps round, and Shift+Tab from there must return to Command3.
  const std::vector<std::string> order = {"Text1",    "LV1",      "Text2",    "List2", "Option1",
                                          "Command1", "Command2", "Command3", "Text1"};
  EXPECT_EQ(Focused(), order.front()) << "the window opens with the focus in the search box";
  for (std::size_t i = 1; i < order.size(); ++i) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), order[i]) << "Tab number " << i;
  }
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), "Command3") << "Shift+Tab goes back";
}

TEST_F(Access, TabEntersTheOptionsAtTheSelectedOne) {
  // Selecting Option2 moves the group's stop to it, for Tab and Shift+Tab alike.
  form->Option2.SetValue(true);
  FocusOn("List2");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "Option2");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "Command1");
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), "Option2");
}

TEST_F(Access, SpaceOrEnterOnTheFocusedCopyButtonCopies) {
  // The clipboard and List2 are reset for each key, so a copy left by the previous key cannot pass
  // the next check. Space, Return and the keypad's Enter must each press the button.
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    harness.clipboard.text.reset();
    form->List2.Clear();
    form->List2.AddItem(u"WM_USER");
    FocusOn("Command1");
    Key(key);
    EXPECT_EQ(harness.clipboard.text, u"Private Const WM_USER = &H400\r\n") << "key " << key;
  }
}

TEST_F(Access, TheOtherButtonsWorkFromTheKeyboard) {
  form->List2.AddItem(u"WM_USER");
  form->List2.AddItem(u"A0_REG");
  // Index 0, WM_USER, is selected, so 删除 must leave only A0_REG; 清除 then removes whatever remains.
  form->List2.SetListIndex(0);
  FocusOn("Command3");
  Key(Qt::Key_Space);
  ASSERT_EQ(form->List2.ListCount(), 1) << "删除 removes the selected entry";
  EXPECT_EQ(form->List2.List(0), u"A0_REG");
  FocusOn("Command2");
  Key(Qt::Key_Space);
  EXPECT_EQ(form->List2.ListCount(), 0) << "清除 empties the list";
}

TEST_F(Access, DeleteInThePickListRemovesTheSelectedEntryAsTheButtonDoes) {
  form->List2.AddItem(u"WM_USER");
  form->List2.AddItem(u"A0_REG");
  form->List2.AddItem(u"S_OK");
  FocusOn("List2");
  // A0_REG at index 1 is selected before Delete. It is removed, the others keep their order, and
  // the selection is cleared to -1.
  form->List2.SetListIndex(1);
  Key(Qt::Key_Delete);
  ASSERT_EQ(form->List2.ListCount(), 2);
  EXPECT_EQ(form->List2.List(0), u"WM_USER");
  EXPECT_EQ(form->List2.List(1), u"S_OK");
  EXPECT_EQ(form->List2.ListIndex(), -1) << "as after 删除, nothing is selected";

  Key(Qt::Key_Delete);
  EXPECT_EQ(form->List2.ListCount(), 2) << "nothing selected: nothing removed";
  Key(Qt::Key_Down);
  EXPECT_EQ(form->List2.ListCount(), 2) << "the arrows still move, and remove nothing";
}

TEST_F(Access, TheOptionsChangeByArrowOrSpace) {
  form->List2.AddItem(u"WM_USER");
  // Presses Command1 and returns the clipboard's text, or "<nothing>" if nothing was ever copied.
  // The expected texts alternate Public, Private and Public, so a press that copied nothing would
  // leave the previous text and fail.
  const auto copy = [&] {
    FocusOn("Command1");
    Key(Qt::Key_Space);
    return harness.clipboard.text.value_or(u"<nothing>");
  };

  FocusOn("Option1");
  // The arrow moves focus and selection together.
  Key(Qt::Key_Right);
  EXPECT_EQ(Focused(), "Option2") << "the arrow moves to the other option";
  EXPECT_TRUE(form->Option2.Value());
  EXPECT_EQ(copy(), u"Public Const WM_USER = &H400\r\n");

  FocusOn("Option2");
  Key(Qt::Key_Left);
  EXPECT_TRUE(form->Option1.Value());
  EXPECT_EQ(copy(), u"Private Const WM_USER = &H400\r\n");

  FocusOn("Option2");
  // Space on a focused option selects it and clears the other.
  Key(Qt::Key_Space);
  EXPECT_TRUE(form->Option2.Value());
  EXPECT_FALSE(form->Option1.Value());
  EXPECT_EQ(copy(), u"Public Const WM_USER = &H400\r\n");
}

// The locale environment for one test, put back after it.
class LocaleEnvironment {
 public:
  // Saves and then sets the four variables in this order; a null value unsets the variable.
  LocaleEnvironment(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
    Set("LANGUAGE", language);
    Set("LC_ALL", lcAll);
    Set("LC_MESSAGES", lcMessages);
    Set("LANG", lang);
  }
  // Puts each variable back to its saved value, or unsets it if it was unset before the test.
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        qputenv(name, *value);
      } else {
        qunsetenv(name);
      }
    }
  }
  // Copying is deleted because two copies would each restore the same saved values.
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

 private:
  void Set(const char* name, const char* value) {
    // The previous value is saved before it is overwritten. qEnvironmentVariableIsSet tells a
    // variable set to an empty value apart from an unset one.
    saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value) {
      qputenv(name, value);
    } else {
      qunsetenv(name);
    }
  }
  // The names are kept as the pointers given, which are string literals here.
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Chinese is chosen with nothing set, with LC_ALL=C over an English LANG, with a zh_TW LANG, or
// with zh_CN later in a LANGUAGE list. English is chosen with an English or German LANG alone, or
// with LC_MESSAGES=en_US over a Chinese LANG.
TEST(SystemLanguage, TheLocaleEnvironmentChoosesTheLanguage) {
  using runtime::Language;
  const struct {
    const char *language, *lcAll, *lcMessages, *lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, Language::Chinese},
      {nullptr, "C", nullptr, "en_US.UTF-8", Language::Chinese},
      {nullptr, nullptr, nullptr, "zh_TW.UTF-8", Language::Chinese},
      {"de:zh_CN", nullptr, nullptr, "de_DE.UTF-8", Language::Chinese},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", Language::English},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::English},
      {nullptr, nullptr, "en_US.UTF-8", "zh_CN.UTF-8", Language::English},
  };
  for (const auto& c : cases) {
    // Each case's environment is restored when the loop body ends, before the next case is set.
    const LocaleEnvironment environment(c.language, c.lcAll, c.lcMessages, c.lang);
    EXPECT_EQ(platform::Application::InterfaceLanguage(), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

// What a screen reader hears of the window started under an English locale.
TEST(SystemLanguage, UnderAnEnglishLocaleTheWindowSpeaksEnglish) {
  // Only LANG is set, to en_US; the other three variables are cleared for the test.
  const LocaleEnvironment environment(nullptr, nullptr, nullptr, "en_US.UTF-8");
  WindowHarness harness;
  // The language is set before Load, which builds the window the names are read from.
  harness.language = platform::Application::InterfaceLanguage();
  harness.Load();
  const auto text = [](const char* control, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(testing::FormWidget(control));
    return face != nullptr ? face->text(kind).toStdString() : std::string("<no interface>");
  };
  const struct {
    const char* control;
    const char* name;
  } names[] = {{"Frame1", "All constants"}, {"Frame2", "Definition"},
               {"Command1", "Copy"},         {"Command2", "Clear"},
               {"Command3", "Delete"},       {"Option1", "Private"},
               {"Option2", "Public"},        {"Frame3", "Copy declarations"},
               {"LV1", "Constant names"},    {"Text1", "Find"},
               {"Text2", "Constant definition"}, {"List2", "Picked constants"},
               {"lblSpt", "Splitter"},       {"SB1", "Status bar"}};
  for (const auto& n : names) EXPECT_EQ(text(n.control, QAccessible::Name), n.name) << n.control;
  for (const char* control : kControls) {
    const std::string description = text(control, QAccessible::Description);
    // toStdString gives UTF-8, in which every byte of a non-ASCII character has its high bit set,
    // so any Chinese left in a description fails here.
    for (const char c : description) {
      ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << control << ": " << description;
    }
  }
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(testing::FormWidget("SB1"));
  ASSERT_NE(bar, nullptr);
  // There must be at least two panels: the count and the hint.
  ASSERT_GE(bar->childCount(), 2);
  EXPECT_EQ(bar->child(0)->text(QAccessible::Name), QStringLiteral("Count: 15"));
  EXPECT_EQ(bar->child(1)->text(QAccessible::Name), QStringLiteral("Double-click a name to add it"));
}

}  // namespace
}  // namespace qorvane
