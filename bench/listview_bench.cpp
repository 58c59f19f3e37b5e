// The name list at full scale: filling it, searching it, jumping to its end.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ListView.h"
#include "platform/qt/QtControl.h"

namespace {

using qorvane::platform::Container;
using qorvane::database::NameList;
using qorvane::platform::ListView;

constexpr int kNames = 110000;

class BenchContainer final : public Container {
 public:
  BenchContainer() { widget_->resize(640, 480); }
  Area& ClientArea() const override { return area_; }

 private:
  std::unique_ptr<QWidget> widget_ = std::make_unique<QWidget>();
  mutable Area area_{widget_.get()};
};

// Names shaped like the table's: an upper-case prefix, words and underscores,
// grouped by prefix as the headers list them, each one unique.
const std::vector<std::u16string>& Names() {
  static const std::vector<std::u16string> names = [] {
    static const char* const kPrefixes[] = {"WM_", "WS_", "ERROR_", "SM_", "CB_", "LB_", "VK_",
                                            "MB_", "S_", "E_", "IDC_", "LVM_", "TVM_", "SPI_",
                                            "CSIDL_", "HKEY_", "DISP_E_", "RPC_S_", "SQL_", "D3D_"};
    static const char* const kWords[] = {"GET", "SET", "ITEM", "STATE", "TEXT", "COUNT", "FIRST",
                                         "LAST", "INVALID", "HANDLE", "DATA", "NOTIFY", "MASK"};
    std::vector<std::u16string> out;
    out.reserve(kNames);
    unsigned seed = 12345;
    for (int i = 0; i < kNames; ++i) {
      std::string name = kPrefixes[i * 20 / kNames];
      for (int w = 0; w < 2; ++w) {
        seed = seed * 1103515245u + 12345u;
        name += kWords[(seed >> 16) % 13];
        name += '_';
      }
      name += std::to_string(i);
      out.emplace_back(name.begin(), name.end());
    }
    return out;
  }();
  return names;
}

// The names as the working file holds them: one ANSI line each.
const std::vector<std::string>& AnsiNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    out.reserve(kNames);
    for (const auto& name : Names()) out.emplace_back(name.begin(), name.end());
    return out;
  }();
  return names;
}

void Fill(NameList& names, ListView& list) {
  for (const auto& name : AnsiNames()) names.AppendAnsi(name);
  list.Refresh();
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

// The store only: what the loader pays per name after it has cut the line.
void BM_AddItems(benchmark::State& state) {
  AnsiNames();
  for (auto _ : state) {
    NameList names;
    for (const auto& name : AnsiNames()) names.AppendAnsi(name);
    benchmark::DoNotOptimize(names.Size());
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_AddItems)->Unit(benchmark::kMillisecond);

// Filling, then showing the list and letting the view take in the names.
void BM_AddItemsAndShow(benchmark::State& state) {
  Names();
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<BenchContainer>();
    auto names = std::make_unique<NameList>();
    auto list = std::make_unique<ListView>(*form, u"LV1", *names);
    list->Move(0, 0, 4000, 6000);
    list->SetView(qorvane::platform::lvwReport);
    list->AddColumnHeader(u"", 3800);
    state.ResumeTiming();
    Fill(*names, *list);
    qorvane::platform::ClientWidget(*form)->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    list.reset();
    names.reset();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddItemsAndShow)->Unit(benchmark::kMillisecond);

// One shown, filled list shared by the search and scroll benchmarks.
struct Shown {
  BenchContainer form;
  NameList names;
  ListView list{form, u"LV1", names};
  long growth_kib = 0;
  Shown() {
    list.Move(0, 0, 4000, 6000);
    list.SetView(qorvane::platform::lvwReport);
    list.AddColumnHeader(u"", 3800);
    // The growth counts the names alone, not the toolkit's first window.
    qorvane::platform::ClientWidget(form)->show();
    QCoreApplication::processEvents();
    const long before = ResidentKiB();
    Fill(names, list);
    QCoreApplication::processEvents();
    growth_kib = ResidentKiB() - before;
  }
};

Shown& TheList() {
  AnsiNames();
  // Never destroyed: its widgets cannot outlive the application object.
  static Shown& shown = *new Shown;
  return shown;
}

void BM_ResidentGrowthOfShownList(benchmark::State& state) {
  Shown& shown = TheList();
  for (auto _ : state) benchmark::DoNotOptimize(shown.list.ItemCount());
  state.counters["resident_growth_MiB"] = static_cast<double>(shown.growth_kib) / 1024.0;
}
BENCHMARK(BM_ResidentGrowthOfShownList)->Iterations(1);

// FindItem of text over the whole list, which must find the item expected
// (nothing, when there is none).
void FindItem(benchmark::State& state, std::u16string_view text, std::optional<int> expected) {
  ListView& list = TheList().list;
  for (auto _ : state) {
    auto found = list.FindItem(text);
    if (found != expected) {
      state.SkipWithError(expected ? "wrong item found" : "found a name that is not there");
    }
    benchmark::DoNotOptimize(found);
  }
}

void BM_FindItemLastNamePrefix(benchmark::State& state) {
  const std::u16string& last = Names().back();
  FindItem(state, std::u16string_view(last).substr(0, last.size() - 1), kNames - 1);
}
void BM_FindItemNoMatch(benchmark::State& state) {
  FindItem(state, u"wm_no_such_name", std::nullopt);
}
// A text beyond ASCII goes through the full case folding, name by name.
void BM_FindItemFoldedNoMatch(benchmark::State& state) {
  FindItem(state, u"wm_\u00E4", std::nullopt);
}
BENCHMARK(BM_FindItemLastNamePrefix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindItemNoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindItemFoldedNoMatch)->Unit(benchmark::kMicrosecond);

// The search's scroll and select, from the top of the list to its end.
void BM_EnsureVisibleAndSelectLast(benchmark::State& state) {
  ListView& list = TheList().list;
  for (auto _ : state) {
    state.PauseTiming();
    list.EnsureVisible(0);
    list.SetSelectedItem(0);
    state.ResumeTiming();
    list.EnsureVisible(kNames - 1);
    list.SetSelectedItem(kNames - 1);
  }
  if (list.SelectedItem() != kNames - 1) state.SkipWithError("last item not selected");
}
BENCHMARK(BM_EnsureVisibleAndSelectLast)->Unit(benchmark::kMicrosecond);

// The toolkit's stock views over the same names, for comparison with the
// list view's own: a tree view with uniform rows and a header (what the
// report view shows) and a list view with uniform items (no header). Each
// is timed from an empty view to the names shown, then scrolled to the last
// name and selected; its resident growth is taken in the first run.
class NamesModel final : public QAbstractTableModel {
 public:
  explicit NamesModel(const NameList& names) : names_(names) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(names_.Size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::u16string text = names_.Text(static_cast<std::size_t>(index.row()));
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
  }
  QVariant headerData(int, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QStringLiteral("所有常量");
  }

 private:
  const NameList& names_;
};

const NameList& SharedNames() {
  static const NameList& names = *[] {
    auto* list = new NameList;
    for (const auto& name : AnsiNames()) list->AppendAnsi(name);
    return list;
  }();
  return names;
}

// Times a view from empty to the names shown, scrolled to the last name and
// selected, on a form already shown. Timed makes the view (untimed) from the
// form and the names, does the timed part in ShowAndJumpToLast() and frees
// the view when destroyed (untimed). The resident growth is taken in the
// first run of all, before any view was freed.
template <typename Timed>
void ShowAndJumpToLast(benchmark::State& state) {
  const NameList& names = SharedNames();
  static long growth = -1;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<BenchContainer>();
    qorvane::platform::ClientWidget(*form)->show();
    QCoreApplication::processEvents();
    const long before = growth < 0 ? ResidentKiB() : 0;
    std::optional<Timed> view(std::in_place, *form, names);
    state.ResumeTiming();
    view->ShowAndJumpToLast();
    state.PauseTiming();
    if (growth < 0) growth = ResidentKiB() - before;
    view.reset();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["resident_growth_MiB"] = static_cast<double>(growth) / 1024.0;
}

// A stock view over the names.
template <typename View>
class StockView {
 public:
  StockView(BenchContainer& form, const NameList& names)
      : model_(names), view_(new View(qorvane::platform::ClientWidget(form))) {
    view_->setGeometry(0, 0, 267, 400);
    if constexpr (std::is_same_v<View, QTreeView>) {
      view_->setUniformRowHeights(true);
      view_->setRootIsDecorated(false);
      view_->header()->resizeSection(0, 253);
    } else {
      view_->setUniformItemSizes(true);
    }
  }
  StockView(const StockView&) = delete;
  StockView& operator=(const StockView&) = delete;
  ~StockView() { delete view_; }

  void ShowAndJumpToLast() {
    view_->setModel(&model_);
    view_->show();
    QCoreApplication::processEvents();
    const QModelIndex last = model_.index(model_.rowCount({}) - 1, 0);
    view_->scrollTo(last);
    view_->selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect);
    view_->viewport()->repaint();
  }

 private:
  NamesModel model_;
  View* view_;  // a child of the form's widget, freed before it
};

// The list view's own, timed the same way.
class OwnView {
 public:
  OwnView(BenchContainer& form, const NameList& names) : form_(form), list_(form, u"LV1", names) {
    list_.Move(0, 0, 4000, 6000);
    list_.SetView(qorvane::platform::lvwReport);
    list_.AddColumnHeader(u"", 3800);
  }

  void ShowAndJumpToLast() {
    list_.Refresh();
    QCoreApplication::processEvents();
    list_.EnsureVisible(kNames - 1);
    list_.SetSelectedItem(kNames - 1);
    qorvane::platform::ClientWidget(form_)->repaint();
  }

 private:
  BenchContainer& form_;
  ListView list_;
};

void BM_OwnViewShowAndJumpToLast(benchmark::State& state) { ShowAndJumpToLast<OwnView>(state); }
BENCHMARK(BM_OwnViewShowAndJumpToLast)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowAndJumpToLast<StockView<QTreeView>>)
    ->Name("BM_StockTreeViewShowAndJumpToLast")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ShowAndJumpToLast<StockView<QListView>>)
    ->Name("BM_StockListViewShowAndJumpToLast")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Built before anything else has used the heap, so its resident growth is
  // its own.
  TheList();
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
