#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QScrollBar>
#include <QTreeView>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/RuntimeError.h"
#include "platform/ListView.h"
#include "platform/qt/QtControl.h"
#include "platform/StatusBar.h"
#include "support/RaisedNumber.h"

namespace qorvane::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Waits are for the window being shown; the bound only ends a hang.
constexpr int kHangGuardMs = 30000;

// A bare container standing in for a form.
class TestContainer final : public Container {
 public:
  TestContainer() { widget_->resize(400, 300); }
  Area& ClientArea() const override { return area_; }

  void ShowAndWait() {
    widget_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_.get(), kHangGuardMs))
        << "hang guard: not shown within " << kHangGuardMs / 1000 << " s";
  }

 private:
  std::unique_ptr<QWidget> widget_ = std::make_unique<QWidget>();
  mutable Area area_{widget_.get()};
};

using qorvane::testing::RaisedNumber;

class ListViewTest : public ::testing::Test {
 protected:
  ListViewTest() {
    list.Move(0, 0, 300 * 15, 200 * 15);
    list.SetView(lvwReport);
    list.AddColumnHeader(u"", 3000);
    list.ItemClick = [this](int index) { clicks.push_back(index); };
    list.DblClick = [this] { ++double_clicks; };
  }

  QAbstractItemView* View() const {
    return ClientWidget(form)->findChild<QAbstractItemView*>(QStringLiteral("LV1"));
  }
  QHeaderView* Header() const { return View()->findChild<QHeaderView*>(); }
  QModelIndex Row(int row) const { return View()->model()->index(row, 0); }

  void AddItems(std::initializer_list<std::u16string_view> texts) {
    for (auto text : texts) list.AddItem(text);
  }

  TestContainer form;
  ListView list{form, u"LV1"};
  std::vector<int> clicks;
  int double_clicks = 0;
};

TEST_F(ListViewTest, ModelStaysConsistentThroughBatchedAdds) {
  QAbstractItemModel* model = View()->model();
  ASSERT_NE(model, nullptr);
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  AddItems({u"A", u"B"});
  QCoreApplication::processEvents();
  for (int i = 0; i < 1000; ++i) list.AddItem(u"N" + std::u16string(1, char16_t(u'a' + i % 26)));
  list.EnsureVisible(500);  // announces the pending items at once
  EXPECT_EQ(model->rowCount(), 1002);
  list.AddItem(u"C");
  list.AddColumnHeader(u"second", 600);
  list.SetSelectedItem(1002);
  QCoreApplication::processEvents();
  EXPECT_EQ(model->rowCount(), 1003);
  EXPECT_EQ(model->columnCount(), 2);
}

TEST_F(ListViewTest, ItemsKeepInsertionOrderWithRepeatsCounted) {
  EXPECT_EQ(list.AddItem(u"WM_USER"), 0);
  EXPECT_EQ(list.AddItem(u"S_OK"), 1);
  EXPECT_EQ(list.AddItem(u"WM_USER"), 2);
  EXPECT_EQ(list.AddItem(u"计数"), 3);
  // The count is exact before the view hears of the items.
  EXPECT_EQ(list.ItemCount(), 4);
  EXPECT_EQ(list.ItemText(0), u"WM_USER");
  EXPECT_EQ(list.ItemText(2), u"WM_USER");
  EXPECT_EQ(list.ItemText(3), u"计数");
  QCoreApplication::processEvents();
  ASSERT_EQ(View()->model()->rowCount(), 4);
  EXPECT_EQ(Row(1).data().toString(), QStringLiteral("S_OK"));
  EXPECT_EQ(Row(3).data().toString(), QStringLiteral("计数"));
  EXPECT_EQ(RaisedNumber([&] { list.ItemText(4); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { list.ItemText(-1); }), errors::kInvalidProcedureCall);
}

TEST_F(ListViewTest, FindItemIsTheFirstCaseInsensitivePrefixMatch) {
  struct Case {
    std::u16string_view text;
    std::optional<int> found;
  };
  const Case cases[] = {
      {u"a0_reg", 1},          // A0_REG_STR comes before A0_REG
      {u"A0_REG_", 1},         // the shorter A0_REG cannot match
      {u"A0_REG_STRX", std::nullopt},
      {u"Wm_uSeR", 3},
      {u"wm_user_", 4},
      {u"_c", 0},
      {u"zz", std::nullopt},
      {u"", 0},
      {u"är", 5},              // Latin-1 letters fold too
      {u"ÄRGER", 5},
      {u"µ", 6},
  };
  AddItems({u"_CRTIMP", u"A0_REG_STR", u"A0_REG", u"wm_user", u"WM_USER_X", u"Ärger", u"µs"});
  for (const Case& c : cases) EXPECT_EQ(list.FindItem(c.text), c.found) 
        << QString::fromStdU16String(std::u16string(c.text)).toStdString();
  // A text beyond Latin-1 changes how the items are kept; every answer stays.
  AddItems({u"计数", u"\u212Aelvin"});
  for (const Case& c : cases) EXPECT_EQ(list.FindItem(c.text), c.found) << "after widening";
  EXPECT_EQ(list.FindItem(u"计"), 7);
  EXPECT_EQ(list.FindItem(u"kel"), 8);  // the Kelvin sign folds to k
  EXPECT_EQ(list.ItemText(5), u"Ärger");
}

// Neighbours that share long starts, runs of more than 16 of them, repeats
// and names that are starts of others: every start of every name, in both
// cases, finds what a plain scan finds, and every text reads back whole.
TEST_F(ListViewTest, LongRunsOfSharedStartsReadBackAndSearchLikeAPlainScan) {
  std::vector<std::u16string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(u"WM_SETTING_" + std::u16string(static_cast<std::size_t>(i % 7), u'X') +
                    static_cast<char16_t>(u'A' + i % 26));
  }
  names.insert(names.begin() + 17, {u"WM_SET", u"WM_SETTING_", u"WM", u"A", u"WM_SETTING_XXA"});
  names.push_back(std::u16string(300, u'Q') + u"1");  // a start longer than 255
  names.push_back(std::u16string(300, u'Q') + u"2");
  for (const auto& name : names) list.AddItem(name);

  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  const auto scan = [&](const std::u16string& text) -> std::optional<int> {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::u16string& name = names[i];
      if (name.size() < text.size()) continue;
      std::size_t j = 0;
      while (j < text.size() && lower(name[j]) == lower(text[j])) ++j;
      if (j == text.size()) return static_cast<int>(i);
    }
    return std::nullopt;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(list.ItemText(static_cast<int>(i)), names[i]);
    for (std::size_t n = 0; n <= names[i].size() + 1; ++n) {
      std::u16string text = names[i].substr(0, n) + (n > names[i].size() ? u"Y" : u"");
      EXPECT_EQ(list.FindItem(text), scan(text)) << i << " " << n;
      for (char16_t& c : text) c = lower(c);
      EXPECT_EQ(list.FindItem(text), scan(text)) << i << " " << n << " lower";
    }
  }
}

TEST(ListViewEmpty, FindsNothingAndSelectsNothing) {
  TestContainer form;
  ListView list(form, u"LV1");
  EXPECT_EQ(list.FindItem(u""), std::nullopt);
  EXPECT_EQ(list.FindItem(u"a"), std::nullopt);
  EXPECT_EQ(list.SelectedItem(), std::nullopt);
  EXPECT_EQ(RaisedNumber([&] { list.SetSelectedItem(0); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { list.EnsureVisible(0); }), errors::kInvalidProcedureCall);
}

TEST_F(ListViewTest, SetSelectedItemSelectsWithoutItemClick) {
  AddItems({u"A", u"B", u"C"});
  EXPECT_EQ(list.SelectedItem(), std::nullopt);
  list.SetSelectedItem(2);
  EXPECT_EQ(list.SelectedItem(), 2);
  EXPECT_EQ(View()->currentIndex().row(), 2);
  EXPECT_TRUE(View()->selectionModel()->isRowSelected(2, QModelIndex()));
  list.SetSelectedItem(0);
  EXPECT_EQ(list.SelectedItem(), 0);
  EXPECT_EQ(View()->selectionModel()->selectedRows().size(), 1);
  EXPECT_THAT(clicks, IsEmpty());
  EXPECT_EQ(RaisedNumber([&] { list.SetSelectedItem(3); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { list.SetSelectedItem(-1); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(list.SelectedItem(), 0);
}

TEST_F(ListViewTest, MouseClickOnARowRaisesItemClickAndSelectsIt) {
  AddItems({u"A", u"B", u"C", u"D"});
  form.ShowAndWait();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(Row(2)).center());
  EXPECT_THAT(clicks, ElementsAre(2));
  EXPECT_EQ(list.SelectedItem(), 2);
  // Below the last row is no item.
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {},
                    View()->visualRect(Row(3)).bottomLeft() + QPoint(5, 20));
  EXPECT_THAT(clicks, ElementsAre(2));
  EXPECT_EQ(double_clicks, 0);
}

TEST_F(ListViewTest, KeyboardMovesRaiseItemClick) {
  AddItems({u"A", u"B", u"C", u"D"});
  form.ShowAndWait();
  list.SetSelectedItem(1);
  QTest::keyClick(View(), Qt::Key_Down);
  EXPECT_THAT(clicks, ElementsAre(2));
  EXPECT_EQ(list.SelectedItem(), 2);
  QTest::keyClick(View(), Qt::Key_End);
  QTest::keyClick(View(), Qt::Key_Home);
  EXPECT_THAT(clicks, ElementsAre(2, 3, 0));
  // Already on the first item: nothing moves, nothing is raised.
  QTest::keyClick(View(), Qt::Key_Up);
  EXPECT_THAT(clicks, ElementsAre(2, 3, 0));
}

TEST_F(ListViewTest, DoubleClickRaisesDblClick) {
  AddItems({u"A", u"B", u"C", u"D"});
  form.ShowAndWait();
  // Through the window, as the system delivers it: press, release, press
  // (as a double click), release.
  const QPoint at = View()->viewport()->mapTo(ClientWidget(form), View()->visualRect(Row(3)).center());
  QTest::mouseDClick(ClientWidget(form)->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(double_clicks, 1);
  EXPECT_EQ(list.SelectedItem(), 3);
  EXPECT_THAT(clicks, ElementsAre(3));
}

TEST_F(ListViewTest, EnsureVisibleScrollsTheLastOfManyItemsIntoView) {
  for (int i = 0; i < 100000; ++i) list.AddItem(u"NAME_" + std::u16string(1, char16_t(u'A' + i % 26)));
  EXPECT_EQ(list.ItemCount(), 100000);
  form.ShowAndWait();
  const QRect viewport = View()->viewport()->rect();
  EXPECT_FALSE(viewport.intersects(View()->visualRect(Row(99999))));
  list.EnsureVisible(99999);
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(99999))));
  list.SetSelectedItem(99999);
  EXPECT_EQ(list.SelectedItem(), 99999);
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(99999))));
  list.EnsureVisible(0);
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(0))));
}

TEST_F(ListViewTest, ColumnHeaderWidthReadsBackInTwips) {
  EXPECT_FALSE(Header()->isHidden());
  EXPECT_EQ(list.ColumnHeaderCount(), 1);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 3000);
  EXPECT_EQ(Header()->sectionSize(0), 200);
  list.SetColumnHeaderWidth(0, 1234);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1234);
  EXPECT_EQ(Header()->sectionSize(0), 82);
  EXPECT_EQ(RaisedNumber([&] { list.SetColumnHeaderWidth(0, -1); }), errors::kInvalidPropertyValue);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1234);
  EXPECT_EQ(RaisedNumber([&] { list.ColumnHeaderWidth(1); }), errors::kInvalidProcedureCall);
  list.AddColumnHeader(u"second", 600);
  EXPECT_EQ(list.ColumnHeaderCount(), 2);
  EXPECT_EQ(list.ColumnHeaderWidth(1), 600);
  EXPECT_EQ(Header()->sectionSize(1), 40);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1234);
  // A header dragged by the user is read back at its new width.
  Header()->resizeSection(0, 100);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1500);
}

// Rows are as high as the toolkit's own list rows in the same font.
TEST_F(ListViewTest, RowsAreAsHighAsTheToolkitsOwnRows) {
  AddItems({u"WM_USER", u"S_OK"});
  form.ShowAndWait();
  QTreeView reference;
  reference.setFont(View()->font());
  reference.setUniformRowHeights(true);
  reference.setModel(View()->model());
  reference.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference, kHangGuardMs))
      << "hang guard: not shown within " << kHangGuardMs / 1000 << " s";
  const QRect expected = reference.visualRect(Row(1));
  EXPECT_EQ(View()->visualRect(Row(1)).height(), expected.height());
  EXPECT_EQ(View()->visualRect(Row(1)).top(), expected.top());
}

// Where a row is drawn and which row is at a point agree at every scroll
// position, and the last row can be reached by the keyboard and the scroll
// bar alike.
TEST_F(ListViewTest, RowGeometryHoldsWhereverTheListIsScrolled) {
  constexpr int kCount = 1000;
  for (int i = 0; i < kCount; ++i) list.AddItem(u"NAME_" + std::u16string(1, char16_t(u'A' + i % 26)));
  form.ShowAndWait();
  QScrollBar* bar = View()->verticalScrollBar();
  const QRect viewport = View()->viewport()->rect();
  ASSERT_GT(bar->maximum(), 0);
  for (int value : {0, 1, bar->maximum() / 2, bar->maximum()}) {
    bar->setValue(value);
    for (int y = 0; y < viewport.height(); y += 7) {
      const QPoint at(10, y);
      const QModelIndex index = View()->indexAt(at);
      if (!index.isValid()) {
        // Only below the last row, in the part of a row left at the bottom.
        EXPECT_EQ(value, bar->maximum());
        EXPECT_GT(y, View()->visualRect(Row(kCount - 1)).bottom());
        continue;
      }
      EXPECT_TRUE(View()->visualRect(index).contains(at)) << value << " " << y;
      EXPECT_EQ(View()->indexAt(View()->visualRect(index).center()), index);
    }
  }
  // At the end of the scroll bar the last row shows whole, and nothing is below it.
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(kCount - 1))));
  EXPECT_FALSE(View()->indexAt(View()->visualRect(Row(kCount - 1)).bottomLeft() + QPoint(0, 2)).isValid());

  bar->setValue(0);
  View()->setFocus();
  list.SetSelectedItem(0);
  QTest::keyClick(View(), Qt::Key_End);
  EXPECT_EQ(list.SelectedItem(), kCount - 1);
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(kCount - 1))));
  QTest::keyClick(View(), Qt::Key_PageUp);
  const int page = *list.SelectedItem();
  EXPECT_LT(page, kCount - 1);
  // The row a page up was in view before the move, and still is.
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(page))));
  QTest::keyClick(View(), Qt::Key_Home);
  EXPECT_EQ(list.SelectedItem(), 0);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_THAT(clicks, ElementsAre(kCount - 1, page, 0));
}

// The header sits above the rows in report view only; dragging its edge
// widens the column, the rows with it, and is read back in twips.
TEST_F(ListViewTest, HeaderDraggedByTheUserResizesTheRows) {
  AddItems({u"A", u"B"});
  form.ShowAndWait();
  QHeaderView* header = Header();
  ASSERT_TRUE(header->isVisible());
  const QPoint viewportTop = View()->viewport()->mapTo(View(), QPoint(0, 0));
  EXPECT_LE(header->geometry().bottom(), viewportTop.y());
  EXPECT_GT(header->height(), 0);
  EXPECT_EQ(View()->visualRect(Row(0)).top(), 0);
  EXPECT_EQ(View()->visualRect(Row(0)).width(), 200);
  EXPECT_EQ(View()->horizontalScrollBar()->maximum(), 0);

  const QPoint edge(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
  QTest::mouseMove(header->viewport(), edge + QPoint(150, 0));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(150, 0));
  EXPECT_EQ(header->sectionSize(0), 350);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 350 * 15);
  EXPECT_EQ(View()->visualRect(Row(0)).width(), 350);
  // Wider than the list: the rows scroll sideways, the header with them.
  QScrollBar* across = View()->horizontalScrollBar();
  EXPECT_EQ(across->maximum(), 350 - View()->viewport()->width());
  across->setValue(across->maximum());
  EXPECT_EQ(header->offset(), across->maximum());
  EXPECT_EQ(View()->visualRect(Row(0)).left(), -across->maximum());

  list.SetView(0);
  EXPECT_TRUE(header->isHidden());
  EXPECT_EQ(View()->viewport()->mapTo(View(), QPoint(0, 0)).y(), View()->frameWidth());
}

// A screen reader finds a list whose items are named by their texts, and the
// item the keyboard moved to is the focused, selected one.
TEST_F(ListViewTest, AScreenReaderFindsTheItemMovedTo) {
  AddItems({u"A", u"B", u"WM_USER", u"S_OK"});
  form.ShowAndWait();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(View());
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::List);
  ASSERT_EQ(face->childCount(), 4);
  QAccessibleInterface* item = face->child(2);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->role(), QAccessible::ListItem);
  EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("WM_USER"));
  EXPECT_EQ(face->indexOfChild(item), 2);
  EXPECT_EQ(item->parent(), face);
  EXPECT_FALSE(item->state().selected);

  View()->setFocus();
  list.SetSelectedItem(1);
  QTest::keyClick(View(), Qt::Key_Down);
  EXPECT_TRUE(item->state().selected);
  EXPECT_TRUE(item->state().focused);
  ASSERT_NE(face->focusChild(), nullptr);
  EXPECT_EQ(face->focusChild()->text(QAccessible::Name), QStringLiteral("WM_USER"));
  const QRect rect = item->rect();
  EXPECT_EQ(face->childAt(rect.center().x(), rect.center().y()), item);
}

class StatusBarTest : public ::testing::Test {
 protected:
  StatusBarTest() {
    bar.AddPanel(u"", 1440);
    bar.AddPanel(u"Qorvane 1.0", 1440, u"Qorvane 1.0");
  }
  QWidget* Bar() const { return ClientWidget(form)->findChild<QWidget*>(QStringLiteral("SB1")); }
  QLabel* Panel(int n) const {
    return ClientWidget(form)->findChild<QLabel*>(QStringLiteral("SB1.Panel%1").arg(n));
  }

  TestContainer form;
  StatusBar bar{form, u"SB1", 375};
};

TEST_F(StatusBarTest, StaysOnTheBottomEdgeAtFullWidthThroughResizes) {
  form.ShowAndWait();
  EXPECT_EQ(bar.Height(), 375);
  EXPECT_EQ(bar.Top(), 300 * 15 - 375);
  EXPECT_EQ(bar.Width(), 400 * 15);
  EXPECT_EQ(Bar()->geometry(), QRect(0, 275, 400, 25));
  ClientWidget(form)->resize(520, 330);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.Left(), 0);
  EXPECT_EQ(bar.Top(), 330 * 15 - 375);
  EXPECT_EQ(bar.Width(), 520 * 15);
  EXPECT_EQ(Bar()->geometry(), QRect(0, 305, 520, 25));
  // Moving it by hand does not take it off the edge.
  bar.SetTop(0);
  EXPECT_EQ(bar.Top(), 330 * 15 - 375);
  bar.SetHeight(450);
  EXPECT_EQ(Bar()->geometry(), QRect(0, 300, 520, 30));
}

TEST_F(StatusBarTest, PanelsShowTheirTextsAndTheFixedTooltip) {
  form.ShowAndWait();
  ASSERT_EQ(bar.PanelCount(), 2);
  ASSERT_NE(Panel(1), nullptr);
  ASSERT_NE(Panel(2), nullptr);
  bar.SetPanelText(0, u"计数：65889");
  EXPECT_EQ(bar.PanelText(0), u"计数：65889");
  EXPECT_EQ(Panel(1)->text(), QStringLiteral("计数：65889"));
  EXPECT_EQ(bar.PanelText(1), u"Qorvane 1.0");
  EXPECT_EQ(Panel(2)->toolTip(), QStringLiteral("Qorvane 1.0"));
  EXPECT_GE(Panel(1)->width(), 96);
  EXPECT_GE(Panel(2)->width(), 96);
  EXPECT_LE(Panel(2)->geometry().right(), Bar()->width());
  EXPECT_EQ(RaisedNumber([&] { bar.SetPanelText(2, u"x"); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { bar.PanelText(-1); }), errors::kInvalidProcedureCall);
}

}  // namespace
}  // namespace qorvane::platform
