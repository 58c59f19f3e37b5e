/*
 * Tests for the ListView and StatusBar controls, each built on a bare TestContainer and driven
 * through its own calls or through Qt input sent to the widget found by its object name. The
 * checks read what Qt reports: the model, header, scroll bars, selection model and accessibility
 * interface. Sizes pass through the controls in twips and come out at 15 twips per pixel, so 3000
 * becomes 200 and 375 becomes 25. Tests that need geometry, focus or mouse positions call
 * ShowAndWait first; the model and range checks run on a hidden widget. Failing calls are checked
 * by the error number they raise, through RaisedNumber.
 */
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
  // 400 by 300 pixels is the client size that StatusBarTest expects back as 400 * 15 by 300 * 15
  // twips.
  TestContainer() { widget_->resize(400, 300); }
  // area_ is mutable so that this const override can hand out a non-const reference to it.
  Area& ClientArea() const override { return area_; }

  void ShowAndWait() {
    widget_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_.get(), kHangGuardMs))
        << "hang guard: not shown within " << kHangGuardMs / 1000 << " s";
  }

 private:
  // widget_ must be declared before area_: members are built in declaration order, and area_ is
  // built from widget_.get().
  std::unique_ptr<QWidget> widget_ = std::make_unique<QWidget>();
  mutable Area area_{widget_.get()};
};

using qorvane::testing::RaisedNumber;

// Each test starts with a list in report view with one 3000-twip (200 px) column. Its ItemClick
// and DblClick handlers record into clicks and double_clicks, so a test can check exactly which
// events were raised and in what order.
class ListViewTest : public ::testing::Test {
 protected:
  ListViewTest() {
    // Move takes twips: 4500 by 3000 twips places the list at 300 by 200 pixels, wider than its
    // single 200-pixel column.
    list.Move(0, 0, 300 * 15, 200 * 15);
    list.SetView(lvwReport);
    list.AddColumnHeader(u"", 3000);
    // Each ItemClick appends its index, so an event that is raised twice, or raised by a call that
    // should stay silent, shows up in the sequence.
    list.ItemClick = [this](int index) { clicks.push_back(index); };
    list.DblClick = [this] { ++double_clicks; };
  }

  // The view is found by the name "LV1" given to the ListView; findChild searches all descendants,
  // so the view can sit at any depth under the client widget.
  QAbstractItemView* View() const {
    return ClientWidget(form)->findChild<QAbstractItemView*>(QStringLiteral("LV1"));
  }
  QHeaderView* Header() const { return View()->findChild<QHeaderView*>(); }
  QModelIndex Row(int row) const { return View()->model()->index(row, 0); }

  // Appends the names and shows them.
  void AddItems(std::initializer_list<std::u16string_view> texts) {
    // Appending alone does not reach the view; Refresh is what brings the model up to date.
    for (auto text : texts) names.Append(text);
    list.Refresh();
  }
  void AddNumberedItems(int count) {
    // Names repeat every 26 items; the tests that use them only count rows and locate them by
    // index, never by text.
    for (int i = 0; i < count; ++i) names.Append(u"NAME_" + std::u16string(1, char16_t(u'A' + i % 26)));
    list.Refresh();
  }

  // form and names are declared before list because list is built with references to both, and
  // members are constructed in declaration order.
  TestContainer form;
  database::NameList names;
  ListView list{form, u"LV1", names};
  std::vector<int> clicks;
  int double_clicks = 0;
};

TEST_F(ListViewTest, ModelStaysConsistentThroughRefreshes) {
  QAbstractItemModel* model = View()->model();
  ASSERT_NE(model, nullptr);
  // In Fatal mode the tester checks every change signal the model emits while it lives, so each
  // later refresh must report row and column changes consistently.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  AddItems({u"A", u"B"});
  EXPECT_EQ(model->rowCount(), 2);
  for (int i = 0; i < 1000; ++i) names.Append(u"N" + std::u16string(1, char16_t(u'a' + i % 26)));
  // The calls read the list at once; the view hears of the names later.
  EXPECT_EQ(list.ItemCount(), 1002);
  EXPECT_EQ(model->rowCount(), 2);
  list.EnsureVisible(500);  // shows the new names first
  EXPECT_EQ(model->rowCount(), 1002);
  names.Append(u"C");
  list.AddColumnHeader(u"second", 600);
  // Index 1002 is present only in the list: the model still has the 1002 rows 0 to 1001. The call
  // must therefore bring the model up to date before selecting, as the row count of 1003 then
  // shows.
  list.SetSelectedItem(1002);
  EXPECT_EQ(model->rowCount(), 1003);
  EXPECT_EQ(model->columnCount(), 2);
  // Clearing and refreshing empties the model and also drops the selection.
  names.Clear();
  list.Refresh();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(list.SelectedItem(), std::nullopt);
  AddItems({u"D"});
  EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(ListViewTest, RowsShowTheListsNamesInOrder) {
  // Duplicates and non-ASCII names keep their list positions; rows are neither sorted nor merged.
  AddItems({u"WM_USER", u"S_OK", u"WM_USER", u"计数"});
  EXPECT_EQ(list.ItemCount(), 4);
  EXPECT_EQ(list.ItemText(0), u"WM_USER");
  EXPECT_EQ(list.ItemText(2), u"WM_USER");
  EXPECT_EQ(list.ItemText(3), u"计数");
  ASSERT_EQ(View()->model()->rowCount(), 4);
  EXPECT_EQ(Row(1).data().toString(), QStringLiteral("S_OK"));
  EXPECT_EQ(Row(3).data().toString(), QStringLiteral("计数"));
  // Out of range on either side raises kInvalidProcedureCall rather than giving empty text.
  EXPECT_EQ(RaisedNumber([&] { list.ItemText(4); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { list.ItemText(-1); }), errors::kInvalidProcedureCall);
}

// The search is the list's (namelist_test); the view only passes it on.
TEST_F(ListViewTest, FindItemIsTheListsSearch) {
  AddItems({u"_CRTIMP", u"A0_REG_STR", u"A0_REG", u"Ärger"});
  // "a0_reg" finds A0_REG_STR at 1, not A0_REG at 2: the first name in list order that begins with
  // the text, with case ignored; "är" matching "Ärger" shows that case folding reaches beyond
  // ASCII.
  EXPECT_EQ(list.FindItem(u"a0_reg"), 1);
  EXPECT_EQ(list.FindItem(u"är"), 3);
  EXPECT_EQ(list.FindItem(u"zz"), std::nullopt);
}

TEST(ListViewEmpty, FindsNothingAndSelectsNothing) {
  TestContainer form;
  const database::NameList names;
  ListView list(form, u"LV1", names);
  EXPECT_EQ(list.FindItem(u""), std::nullopt);
  EXPECT_EQ(list.FindItem(u"a"), std::nullopt);
  EXPECT_EQ(list.SelectedItem(), std::nullopt);
  // With no items, index 0 is already out of range.
  EXPECT_EQ(RaisedNumber([&] { list.SetSelectedItem(0); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { list.EnsureVisible(0); }), errors::kInvalidProcedureCall);
}

TEST_F(ListViewTest, SetSelectedItemSelectsWithoutItemClick) {
  AddItems({u"A", u"B", u"C"});
  EXPECT_EQ(list.SelectedItem(), std::nullopt);
  list.SetSelectedItem(2);
  EXPECT_EQ(list.SelectedItem(), 2);
  EXPECT_EQ(View()->currentIndex().row(), 2);
  // One row is selected after each call; moving to row 0 replaces the selection rather than adding
  // to it.
  EXPECT_TRUE(View()->selectionModel()->isRowSelected(2, QModelIndex()));
  list.SetSelectedItem(0);
  EXPECT_EQ(list.SelectedItem(), 0);
  EXPECT_EQ(View()->selectionModel()->selectedRows().size(), 1);
  EXPECT_THAT(clicks, IsEmpty());
  // Invalid indexes raise an error and leave the earlier selection in place.
  EXPECT_EQ(RaisedNumber([&] { list.SetSelectedItem(3); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { list.SetSelectedItem(-1); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(list.SelectedItem(), 0);
}

TEST_F(ListViewTest, MouseClickOnARowRaisesItemClickAndSelectsIt) {
  AddItems({u"A", u"B", u"C", u"D"});
  form.ShowAndWait();
  // visualRect is in viewport coordinates, so the click goes to the viewport at row 2's centre.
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
  // SetSelectedItem raises no ItemClick, so the first recorded index comes from the Down key.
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
  // The first press selects row 3 and raises a single ItemClick; the press counted as a double
  // click raises DblClick but no second ItemClick.
  EXPECT_EQ(double_clicks, 1);
  EXPECT_EQ(list.SelectedItem(), 3);
  EXPECT_THAT(clicks, ElementsAre(3));
}

TEST_F(ListViewTest, EnsureVisibleScrollsTheLastOfManyItemsIntoView) {
  AddNumberedItems(100000);
  EXPECT_EQ(list.ItemCount(), 100000);
  form.ShowAndWait();
  const QRect viewport = View()->viewport()->rect();
  // With 100000 rows in a 200-pixel list, the last row starts out wholly outside the viewport.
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
  // 3000 twips / 15 = 200 px.
  EXPECT_EQ(Header()->sectionSize(0), 200);
  list.SetColumnHeaderWidth(0, 1234);
  // 1234 twips gives 82 px (1234 / 15 = 82.27), yet reads back as 1234 and not 82 * 15 = 1230, so
  // the width set in twips is kept rather than recomputed from pixels.
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1234);
  EXPECT_EQ(Header()->sectionSize(0), 82);
  // A negative width raises kInvalidPropertyValue and keeps the width set before.
  EXPECT_EQ(RaisedNumber([&] { list.SetColumnHeaderWidth(0, -1); }), errors::kInvalidPropertyValue);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1234);
  // Column 1 does not exist until the second AddColumnHeader.
  EXPECT_EQ(RaisedNumber([&] { list.ColumnHeaderWidth(1); }), errors::kInvalidProcedureCall);
  list.AddColumnHeader(u"second", 600);
  EXPECT_EQ(list.ColumnHeaderCount(), 2);
  EXPECT_EQ(list.ColumnHeaderWidth(1), 600);
  EXPECT_EQ(Header()->sectionSize(1), 40);
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1234);
  // A header dragged by the user is read back at its new width.
  Header()->resizeSection(0, 100);
  // Once the section is resized directly, the width is computed from pixels: 100 * 15 = 1500.
  EXPECT_EQ(list.ColumnHeaderWidth(0), 1500);
}

// Rows are as high as the toolkit's own list rows in the same font.
TEST_F(ListViewTest, RowsAreAsHighAsTheToolkitsOwnRows) {
  AddItems({u"WM_USER", u"S_OK"});
  form.ShowAndWait();
  // The reference tree shares the model and font and uses uniform row heights. Equal heights and
  // an equal top for row 1 mean that row 0 above it matches as well.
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
  AddNumberedItems(kCount);
  form.ShowAndWait();
  QScrollBar* bar = View()->verticalScrollBar();
  const QRect viewport = View()->viewport()->rect();
  ASSERT_GT(bar->maximum(), 0);
  // Scroll positions at the top, one step past it, the middle and the end.
  for (int value : {0, 1, bar->maximum() / 2, bar->maximum()}) {
    bar->setValue(value);
    // Points every 7 pixels down the viewport, at x = 10 inside the 200-pixel column.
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
      // The centre of a row's rectangle must map back to the same index, so drawing and hit
      // testing agree both ways.
      EXPECT_EQ(View()->indexAt(View()->visualRect(index).center()), index);
    }
  }
  // At the end of the scroll bar the last row shows whole, and nothing is below it.
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(kCount - 1))));
  // Two pixels below the last row's bottom edge there is no item.
  EXPECT_FALSE(View()->indexAt(View()->visualRect(Row(kCount - 1)).bottomLeft() + QPoint(0, 2)).isValid());

  bar->setValue(0);
  View()->setFocus();
  list.SetSelectedItem(0);
  QTest::keyClick(View(), Qt::Key_End);
  EXPECT_EQ(list.SelectedItem(), kCount - 1);
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(kCount - 1))));
  // Page Up from the last row moves up by one page of rows.
  QTest::keyClick(View(), Qt::Key_PageUp);
  const int page = *list.SelectedItem();
  EXPECT_LT(page, kCount - 1);
  // The row a page up was in view before the move, and still is.
  EXPECT_TRUE(viewport.contains(View()->visualRect(Row(page))));
  QTest::keyClick(View(), Qt::Key_Home);
  EXPECT_EQ(list.SelectedItem(), 0);
  EXPECT_EQ(bar->value(), 0);
  // End, Page Up and Home each raised one ItemClick; the SetSelectedItem(0) before them raised
  // none.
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
  // The 200-pixel column fits in the 300-pixel list, so there is no horizontal scroll range yet.
  EXPECT_EQ(View()->horizontalScrollBar()->maximum(), 0);

  // The point is the last pixel of section 0 in header viewport coordinates, halfway down the
  // header. A 150-pixel drag widens the section from 200 to 350.
  const QPoint edge(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
  QTest::mouseMove(header->viewport(), edge + QPoint(150, 0));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(150, 0));
  EXPECT_EQ(header->sectionSize(0), 350);
  // 350 px * 15 = 5250 twips.
  EXPECT_EQ(list.ColumnHeaderWidth(0), 350 * 15);
  EXPECT_EQ(View()->visualRect(Row(0)).width(), 350);
  // Wider than the list: the rows scroll sideways, the header with them.
  QScrollBar* across = View()->horizontalScrollBar();
  // The sideways range is the column width minus the viewport width.
  EXPECT_EQ(across->maximum(), 350 - View()->viewport()->width());
  across->setValue(across->maximum());
  // The header's offset follows the horizontal bar, so the header stays aligned with the columns
  // below it.
  EXPECT_EQ(header->offset(), across->maximum());
  EXPECT_EQ(View()->visualRect(Row(0)).left(), -across->maximum());

  // In a view other than lvwReport (here 0) the header is hidden, and the viewport starts just
  // inside the frame.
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
  // Child 2 is the third row, "WM_USER".
  QAccessibleInterface* item = face->child(2);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->role(), QAccessible::ListItem);
  EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("WM_USER"));
  EXPECT_EQ(face->indexOfChild(item), 2);
  EXPECT_EQ(item->parent(), face);
  EXPECT_FALSE(item->state().selected);

  View()->setFocus();
  // Row 1 is selected without an event; Down then moves the keyboard to row 2, the item fetched
  // above.
  list.SetSelectedItem(1);
  QTest::keyClick(View(), Qt::Key_Down);
  EXPECT_TRUE(item->state().selected);
  EXPECT_TRUE(item->state().focused);
  ASSERT_NE(face->focusChild(), nullptr);
  EXPECT_EQ(face->focusChild()->text(QAccessible::Name), QStringLiteral("WM_USER"));
  const QRect rect = item->rect();
  // Hit testing at the centre of the item's rectangle returns the same interface pointer as
  // child(2).
  EXPECT_EQ(face->childAt(rect.center().x(), rect.center().y()), item);
}

// The bar "SB1" is 375 twips (25 px) high; its two panels are 1440 twips (96 px) wide, and the
// second has a tooltip.
class StatusBarTest : public ::testing::Test {
 protected:
  StatusBarTest() {
    bar.AddPanel(u"", 1440);
    bar.AddPanel(u"Qorvane 1.0", 1440, u"Qorvane 1.0");
  }
  QWidget* Bar() const { return ClientWidget(form)->findChild<QWidget*>(QStringLiteral("SB1")); }
  // Panel widgets are named from 1 (SB1.Panel1 and SB1.Panel2), while PanelText and SetPanelText
  // count panels from 0.
  QLabel* Panel(int n) const {
    return ClientWidget(form)->findChild<QLabel*>(QStringLiteral("SB1.Panel%1").arg(n));
  }

  TestContainer form;
  StatusBar bar{form, u"SB1", 375};
};

TEST_F(StatusBarTest, StaysOnTheBottomEdgeAtFullWidthThroughResizes) {
  form.ShowAndWait();
  EXPECT_EQ(bar.Height(), 375);
  // Top is the client height in twips less the bar height: 4500 - 375 = 4125, which is 275 px in
  // the geometry below.
  EXPECT_EQ(bar.Top(), 300 * 15 - 375);
  EXPECT_EQ(bar.Width(), 400 * 15);
  EXPECT_EQ(Bar()->geometry(), QRect(0, 275, 400, 25));
  ClientWidget(form)->resize(520, 330);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.Left(), 0);
  // After the resize: 4950 - 375 = 4575 twips, which is 305 px.
  EXPECT_EQ(bar.Top(), 330 * 15 - 375);
  EXPECT_EQ(bar.Width(), 520 * 15);
  EXPECT_EQ(Bar()->geometry(), QRect(0, 305, 520, 25));
  // Moving it by hand does not take it off the edge.
  bar.SetTop(0);
  EXPECT_EQ(bar.Top(), 330 * 15 - 375);
  bar.SetHeight(450);
  // 450 twips is 30 px, and the top is recomputed so that the bar still ends at the bottom edge:
  // 330 - 30 = 300.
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
  // 96 px is the 1440 twips given to each panel.
  EXPECT_GE(Panel(1)->width(), 96);
  EXPECT_GE(Panel(2)->width(), 96);
  EXPECT_LE(Panel(2)->geometry().right(), Bar()->width());
  // There are only panels 0 and 1.
  EXPECT_EQ(RaisedNumber([&] { bar.SetPanelText(2, u"x"); }), errors::kInvalidProcedureCall);
  EXPECT_EQ(RaisedNumber([&] { bar.PanelText(-1); }), errors::kInvalidProcedureCall);
}

}  // namespace
}  // namespace qorvane::platform
