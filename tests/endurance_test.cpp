// A long session on the built-in table: thousands of keystrokes in the
// search box, a full pick list copied, the window resized between its
// minimum and 4000 x 3000 pixels. Nothing may crash, and after a warm-up
// round the process may not grow beyond what the content explains.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/FormWidgets.h"
#include "support/RealServicesHarness.h"

namespace qorvane {
namespace {

// AddressSanitizer holds freed memory back in its quarantine, so resident
// memory says nothing about leaks there; LeakSanitizer covers them instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryTellsLeaks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMemoryTellsLeaks = false;
#else
constexpr bool kResidentMemoryTellsLeaks = true;
#endif
#else
constexpr bool kResidentMemoryTellsLeaks = true;
#endif

using testing::RealServicesHarness;

// The resident set of this process, in KiB, once the allocator has given
// back the free memory it keeps: what is left is memory in use. (Without
// the trim, the large paint buffers of a 4000 x 3000 window leave several
// megabytes of freed heap resident.)
long ResidentKiB() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
bool BeginsIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

class Endurance : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &harness.Load();
    window = testing::FormWidget("Form1");
    search = testing::FormWidget<QLineEdit>("Text1");
    list = testing::FormWidget<QAbstractItemView>("LV1");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(search, nullptr);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < form->LV1.ItemCount(); ++i) names.push_back(form->LV1.ItemText(i));
    ASSERT_FALSE(names.empty());
  }

  std::u16string Selected() const {
    const auto item = form->LV1.SelectedItem();
    return item ? form->LV1.ItemText(*item) : u"";
  }

  // Searches name after name the way a user does: types the start of a
  // name, takes two letters back, types them again, then empties the box.
  // Letters and backspaces come in equal numbers.
  void Type(int keystrokes) {
    int typed = 0;
    const auto key = [&](auto k) {
      if (typed++ < keystrokes) QTest::keyClick(search, k);
    };
    for (std::size_t n = 0; typed < keystrokes; n += 7919) {
      const std::u16string& name = names[n % names.size()];
      const std::size_t length = std::min<std::size_t>(name.size(), 3 + n % 5);
      const auto letter = [&](std::size_t i) {
        key(static_cast<char>(name[i] < 0x80 ? Lower(name[i]) : u'?'));
      };
      for (std::size_t i = 0; i < length; ++i) letter(i);
      key(Qt::Key_Backspace);
      key(Qt::Key_Backspace);
      for (std::size_t i = length >= 2 ? length - 2 : 0; i < length; ++i) letter(i);
      QApplication::processEvents();
      if (++words % 100 == 0) CheckSearch();
      for (std::size_t i = 0; i < length; ++i) key(Qt::Key_Backspace);
    }
    QApplication::processEvents();
    CheckSearch();
  }

  // Whenever the box's text begins a name, the list sits on the first such name.
  void CheckSearch() {
    const std::u16string text = search->text().toStdU16String();
    if (text.empty()) return;
    for (const std::u16string& name : names) {
      if (BeginsIgnoringCase(name, text)) {
        ASSERT_EQ(Selected(), name) << "after typing " << search->text().toStdString();
        ASSERT_EQ(form->Text2.Text(), form->GetFullAPI(name));
        return;
      }
    }
  }

  // Fills the pick list to its limit by double-clicks on the name list,
  // then copies it with the button.
  void FillAndCopy() {
    QTest::mouseClick(testing::FormWidget<QAbstractButton>("Command2"), Qt::LeftButton);
    ASSERT_EQ(form->List2.ListCount(), 0);
    for (int i = 0; form->List2.ListCount() < Form1::kMaxPickListEntries; ++i) {
      form->LV1.SetSelectedItem(
          static_cast<int>((static_cast<std::size_t>(i) * 31) % names.size()));
      form->LV1.DblClick();
    }
    // One more real double-click: the list is full.
    const QModelIndex first = list->model()->index(0, 0);
    list->scrollTo(first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    ASSERT_EQ(form->List2.ListCount(), Form1::kMaxPickListEntries);

    QTest::mouseClick(testing::FormWidget<QAbstractButton>("Command1"), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    // One declaration per entry; a value too long for one VB line goes on
    // over continued lines (" _" before the line end).
    ASSERT_EQ(copied.count(QStringLiteral("\r\n")) - copied.count(QStringLiteral(" _\r\n")), Form1::kMaxPickListEntries);
    ASSERT_TRUE(copied.endsWith(QStringLiteral("\r\n")));
    const std::u16string firstLine =
        u"Private Const " + form->GetFullAPI(form->List2.List(0)) + u"\r\n";
    ASSERT_TRUE(copied.startsWith(QString::fromStdU16String(firstLine)));
  }

  // Between the smallest size the window allows and 4000 x 3000 pixels,
  // with sizes in between every third time. Each resize lays the window out
  // at once; it paints every tenth time, as it would while the user drags
  // faster than it can paint (a paint at 4000 x 3000 costs about 50 ms here).
  void Resize(int times) {
    for (int i = 0; i < times; ++i) {
      QSize size = i % 2 == 0 ? QSize(4000, 3000) : QSize(100, 100);
      if (i % 3 == 2) size = QSize(700 + (i * 37) % 3300, 460 + (i * 53) % 2540);
      window->resize(size);
      if (i % 10 == 0) QApplication::processEvents();
      const int sh = form->Me.ScaleHeight();
      ASSERT_EQ(form->Frame1.Height(), sh - 375 - 100) << "resize " << i;
      ASSERT_EQ(form->List2.Height(), sh - 375 - 100 - 2600) << "resize " << i;
      ASSERT_EQ(form->Frame2.Width(), form->Me.ScaleWidth() - form->Frame1.Width() - 400)
          << "resize " << i;
    }
    QApplication::processEvents();
    ASSERT_GE(window->width(), 600) << "the minimum size holds";
  }

  RealServicesHarness harness;
  Form1* form = nullptr;
  QWidget* window = nullptr;
  QLineEdit* search = nullptr;
  QAbstractItemView* list = nullptr;
  std::vector<std::u16string> names;
  int words = 0;
};

TEST_F(Endurance, KeystrokesAFullPickListAndResizesKeepMemorySteady) {
  QElapsedTimer timer;
  timer.start();
  const long atStart = ResidentKiB();

  // Warm-up: every kind of work once, so that caches, pools and the full
  // pick list are in place before the measurement.
  Type(1000);
  FillAndCopy();
  Resize(1000);
  const long warm = ResidentKiB();
  const qint64 warmUpMs = timer.restart();

  Type(10000);
  const qint64 typingMs = timer.restart();
  FillAndCopy();
  const qint64 pickMs = timer.restart();
  Resize(1000);
  const qint64 resizeMs = timer.restart();
  const long after = ResidentKiB();

  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(harness.messageBoxes.boxes.empty());
  std::printf(
      "resident KiB: %ld at start, %ld after warm-up, %ld after the run (%+ld)\n"
      "ms: warm-up %lld, 10000 keystrokes %lld, pick list and copy %lld, 1000 resizes %lld\n",
      atStart, warm, after, after - warm, static_cast<long long>(warmUpMs),
      static_cast<long long>(typingMs), static_cast<long long>(pickMs),
      static_cast<long long>(resizeMs));
  // The run holds what the warm-up held: the same pick list, the same
  // clipboard text, one window. Everything else must have been given back.
  if (kResidentMemoryTellsLeaks) {
    EXPECT_LT(after - warm, 10 * 1024) << "KiB of growth after the warm-up";
  }
}

}  // namespace
}  // namespace qorvane
