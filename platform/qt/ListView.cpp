/*
 * Implements the ListView control over a NameView. Rows come from a database::NameList held by
 * reference, and a table model shows them only up to the count last published. Rows therefore
 * appear only when Refresh, EnsureVisible or SetSelectedItem calls Publish. Column headers live in
 * the model as a caption plus a width in twips: widths set by the program resize the header inside
 * a SizingColumns guard, and sizes dragged by the user are written back through the header's
 * sectionResized signal. Counts, texts and searches go straight to the name list.
 */
#include "platform/ListView.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QAccessible>
#include <QHeaderView>
#include <algorithm>
#include <climits>
#include <vector>

#include "runtime/RuntimeError.h"
#include "platform/qt/NameView.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

namespace {
// One header entry: its caption and its width in twips, the unit ColumnHeaderWidth reports.
struct Column {
  QString text;
  int twips;
};

}  // namespace

// The one model behind the view: the list's names as rows, as many as there
// were when they were last published, by Refresh or by a call that needs the
// view to know them all.
class ListView::Model final : public QAbstractTableModel {
 public:
  // Only a reference is kept, so the name list must outlive the model.
  explicit Model(const database::NameList& names) : names(names) {}

  const database::NameList& names;
  // Empty until the first AddColumnHeader, though columnCount still reports one column.
  std::vector<Column> columns;
  // Set while the program itself sizes a column.
  bool applying_width = false;

  int rowCount(const QModelIndex& parent) const override {
    // The view sees only the published count, not names.Size(), until Publish runs.
    return parent.isValid() ? 0 : published_;
  }
  int columnCount(const QModelIndex& parent) const override {
    // At least one column, so names show before any header exists: 0 headers give 1 column, 3
    // headers give 3.
    return parent.isValid() ? 0 : static_cast<int>(std::max<std::size_t>(1, columns.size()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only column 0 carries the name; every other column is blank in each row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != 0) return {};
    // A row of a list that shrank since it was last shown has no text.
    const auto row = static_cast<std::size_t>(index.row());
    if (role != Qt::DisplayRole || row >= names.Size()) return {};
    return ToQString(names.Text(row));
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0) return {};
    // A section with no Column yet, such as section 0 before any header, gets an empty caption
    // instead of Qt's default section number.
    if (static_cast<std::size_t>(section) >= columns.size()) return QString();
    return columns[static_cast<std::size_t>(section)].text;
  }

  // Tells the view about the names it does not know yet; a list that shrank
  // is shown afresh.
  void Publish() {
    const std::size_t size = names.Size();
    // Qt counts rows in int, so a list past INT_MAX names is reported as out of memory.
    if (size > static_cast<std::size_t>(INT_MAX)) throw errors::Raise(errors::kOutOfMemory);
    const int total = static_cast<int>(size);
    if (total == published_) return;
    // A shrink resets the model, which drops the view's selection and current row; growth only
    // inserts the new rows, so 5 published and 8 names inserts rows 5 to 7.
    if (total < published_) {
      beginResetModel();
      published_ = total;
      endResetModel();
      return;
    }
    beginInsertRows(QModelIndex(), published_, total - 1);
    published_ = total;
    endInsertRows();
  }

  void AddColumn(QString text, int twips) {
    const int at = static_cast<int>(columns.size());
    // Column 0 already exists through columnCount's minimum of one, so the first header only
    // renames it; later headers insert a real column at the end.
    if (at == 0) {
      // The first header names the column that was always there.
      columns.push_back({std::move(text), twips});
      Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
      return;
    }
    beginInsertColumns(QModelIndex(), at, at);
    columns.push_back({std::move(text), twips});
    endInsertColumns();
  }

 private:
  // Rows the view has been told about; only Publish changes it.
  int published_ = 0;
};

ListView::ListView(Container& container, std::u16string name, const database::NameList& names)
    : Control(container, Native(new NameView), std::move(name)), model_(std::make_unique<Model>(names)) {
  // The accessible factory is installed once per process, when the first ListView is built.
  static const bool accessible = [] {
    QAccessible::installFactory(&NameViewAccessibleFactory);
    return true;
  }();
  (void)accessible;
  auto* view = static_cast<NameView*>(impl().widget);
  // The view holds pointers to these callback members, so it sees later assignments to them.
  view->item_click = &ItemClick;
  view->dbl_click = &DblClick;
  view->key_down = &KeyDown;
  view->setModel(model_.get());
  // A click on a valid index reports its row; right-button clicks and keys are reported by the
  // view itself.
  QObject::connect(view, &QAbstractItemView::clicked, view, [this](const QModelIndex& index) {
    if (index.isValid() && ItemClick) ItemClick(index.row());
  });
  // A header dragged by the user changes the width read back.
  QObject::connect(view->header(), &QHeaderView::sectionResized, view,
                   [this](int section, int, int pixels) {
                     auto& columns = model_->columns;
                     // Resizes made while applying_width is set already hold exact twips; only
                     // other resizes of sections that have a Column are stored, converted from
                     // pixels.
                     if (model_->applying_width || section < 0 ||
                         static_cast<std::size_t>(section) >= columns.size()) {
                       return;
                     }
                     columns[static_cast<std::size_t>(section)].twips = PixelsToTwips(pixels);
                   });
}

ListView::~ListView() {
  // The view goes before the model it shows.
  if (Alive()) delete impl().widget;
}

namespace {
NameView* ViewOf(QWidget* widget) { return static_cast<NameView*>(widget); }

// Marks the header's resizes as the program's own while it lives.
class SizingColumns {
 public:
  // Sets the flag for the guard's lifetime and clears it on every scope exit.
  explicit SizingColumns(bool& flag) : flag_(flag) { flag_ = true; }
  ~SizingColumns() { flag_ = false; }
  SizingColumns(const SizingColumns&) = delete;
  SizingColumns& operator=(const SizingColumns&) = delete;

 private:
  bool& flag_;
};
}  // namespace

void ListView::SetView(int view) {
  // Views run from 0 to lvwReport; anything else raises.
  if (view < 0 || view > lvwReport) throw errors::Raise(errors::kInvalidPropertyValue);
  // Only the report view has a column header; every view shows one row per item.
  ViewOf(impl().widget)->SetHeaderShown(view == lvwReport);
}

void ListView::AddColumnHeader(std::u16string_view text, int widthTwips) {
  if (widthTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  // Guarded so the resize below is not read back as a drag, keeping the stored width exactly
  // widthTwips rather than a rounded pixel conversion.
  const SizingColumns sizing(model_->applying_width);
  model_->AddColumn(ToQString(text), widthTwips);
  // The new header is always the last column.
  const int column = static_cast<int>(model_->columns.size()) - 1;
  ViewOf(impl().widget)->header()->resizeSection(column, TwipsToPixels(widthTwips));
}

int ListView::ColumnHeaderCount() const { return static_cast<int>(model_->columns.size()); }

int ListView::ColumnHeaderWidth(int column) const {
  if (column < 0 || column >= ColumnHeaderCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return model_->columns[static_cast<std::size_t>(column)].twips;
}

void ListView::SetColumnHeaderWidth(int column, int twips) {
  if (column < 0 || column >= ColumnHeaderCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  if (twips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  const SizingColumns sizing(model_->applying_width);
  // Stored before resizing, so ColumnHeaderWidth returns the twips given even though the header
  // holds rounded pixels.
  model_->columns[static_cast<std::size_t>(column)].twips = twips;
  ViewOf(impl().widget)->header()->resizeSection(column, TwipsToPixels(twips));
}

// Names added to the list since the last publish appear in the view only through this call or the
// calls below that publish.
void ListView::Refresh() { model_->Publish(); }

// Counts every name, published or not, so valid indexes can reach rows the view does not have yet.
int ListView::ItemCount() const { return static_cast<int>(model_->names.Size()); }

std::u16string ListView::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return model_->names.Text(static_cast<std::size_t>(index));
}

std::optional<int> ListView::FindItem(std::u16string_view text) const {
  const std::optional<std::size_t> found = model_->names.Find(text);
  if (!found) return std::nullopt;
  return static_cast<int>(*found);
}

void ListView::EnsureVisible(int index) {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  // Publishing first makes the row exist in the model; otherwise index() would be invalid and
  // scrollTo would do nothing.
  model_->Publish();
  ViewOf(impl().widget)->scrollTo(model_->index(index, 0), QAbstractItemView::EnsureVisible);
}

std::optional<int> ListView::SelectedItem() const {
  const QItemSelectionModel* selection = ViewOf(impl().widget)->selectionModel();
  const QModelIndex current = selection->currentIndex();
  // The current row wins when it is selected; otherwise the first selected row is used, and none
  // gives nullopt.
  if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex())) {
    return current.row();
  }
  const QModelIndexList rows = selection->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return rows.front().row();
}

void ListView::SetSelectedItem(int index) {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  model_->Publish();
  // Rows selects every column of the row; ClearAndSelect drops any earlier selection.
  ViewOf(impl().widget)->selectionModel()->setCurrentIndex(
      model_->index(index, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace qorvane::platform
