// The program as the user meets it, through Form1 and its handlers: start-up
// against an empty window, definition lookups, the incremental search, the
// declaration copy, and how start-up, lookup and search grow with the table.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bench/BenchWindow.h"
#include "bench/SyntheticTable.h"

namespace qorvane::bench {
namespace {

// The design's inner size of the main window, 10185 x 6405 twips, in pixels.
constexpr int kWindowWidth = 679;
constexpr int kWindowHeight = 427;

const std::string& Synthetic(std::size_t lines) {
  static std::map<std::size_t, std::string> tables;
  auto it = tables.find(lines);
  if (it == tables.end()) it = tables.emplace(lines, MakeSyntheticTable(lines)).first;
  return it->second;
}

// One loaded window at a time, kept across benchmarks on the same table:
// 0 stands for the built-in table, any other number for a synthetic table of
// that many lines.
struct Loaded {
  std::unique_ptr<BenchWindow> bench;
  TableNames names;
  bool ok = false;
};

Loaded& LoadedWindow(std::size_t lines) {
  static std::size_t current = SIZE_MAX;
  // Never destroyed: its widgets cannot outlive the application object.
  static Loaded& loaded = *new Loaded;
  if (current != lines) {
    loaded = Loaded();
    current = lines;
    loaded.bench = lines == 0 ? std::make_unique<BenchWindow>()
                              : std::make_unique<BenchWindow>(Synthetic(lines));
    loaded.ok = loaded.bench->Load();
    loaded.names = NamesOf(loaded.bench->TableBytes());
  }
  return loaded;
}

Form1* LoadedForm(benchmark::State& state, std::size_t lines) {
  Loaded& loaded = LoadedWindow(lines);
  if (!loaded.ok || loaded.names.names.empty()) {
    state.SkipWithError("the window did not load");
    return nullptr;
  }
  return &loaded.bench->form();
}

// Start-up: the window's construction, the whole load event and the wait
// until the shown window has been painted.
void Startup(benchmark::State& state, BenchWindow& bench) {
  const std::size_t lines = NamesOf(bench.TableBytes()).names.size();
  for (auto _ : state) {
    state.PauseTiming();
    bench.Destroy();
    state.ResumeTiming();
    if (!bench.Load()) {
      state.SkipWithError("start-up failed or the window never showed");
      break;
    }
  }
  if (!state.error_occurred() &&
      bench.form().LV1.ItemCount() != static_cast<int>(lines)) {
    state.SkipWithError("the name list does not hold every line");
  }
  bench.Destroy();
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_Startup(benchmark::State& state) {
  BenchWindow bench;
  Startup(state, bench);
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);

// The baseline in the same process: a plain widget of the main window's size,
// made, shown and painted once.
void BM_EmptyWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_unique<QWidget>();
    window->resize(kWindowWidth, kWindowHeight);
    window->show();
    if (!WaitUntilPainted(window.get())) {
      state.SkipWithError("the empty window never showed");
      break;
    }
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyWindow)->Unit(benchmark::kMillisecond);

// GetFullAPI through the window.
void Lookup(benchmark::State& state, std::size_t lines, std::u16string TableNames::*which) {
  Form1* form = LoadedForm(state, lines);
  if (form == nullptr) return;
  const std::u16string name = LoadedWindow(lines).names.*which;
  if (name.empty()) {
    state.SkipWithError("the table has no such name");
    return;
  }
  for (auto _ : state) {
    std::u16string result = form->GetFullAPI(name);
    benchmark::DoNotOptimize(result);
  }
  if (form->GetFullAPI(name).substr(0, name.size() + 3) != name + u" = ") {
    state.SkipWithError("the definition was not found");
  }
}

void BM_Lookup_First(benchmark::State& state) { Lookup(state, 0, &TableNames::first); }
void BM_Lookup_Middle(benchmark::State& state) { Lookup(state, 0, &TableNames::middle); }
void BM_Lookup_Last(benchmark::State& state) { Lookup(state, 0, &TableNames::last); }
// The committed table has one line per name; the synthetic table of the same
// size class repeats its middle name.
void BM_Lookup_Repeated(benchmark::State& state) { Lookup(state, 100000, &TableNames::repeated); }
BENCHMARK(BM_Lookup_First)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_Middle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_Last)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_Repeated)->Unit(benchmark::kMicrosecond);

// The shortest start of the last name that the search finds at the last item:
// typing it makes the search walk the whole list. The whole name when an
// earlier item begins with it too.
std::u16string LastNamePrefix(const Form1& form, const std::u16string& last) {
  const int lastItem = form.LV1.ItemCount() - 1;
  for (std::size_t n = 1; n <= last.size(); ++n) {
    const std::u16string prefix = last.substr(0, n);
    if (form.LV1.FindItem(prefix) == lastItem) return prefix;
  }
  return last;
}

// Empties the search box (which searches nothing), puts the list back at its
// top, empties the definition box and lets the window repaint: the start of
// every timed search.
void ResetSearch(Form1& form) {
  form.Text1.SetText(u"");
  form.LV1.SetSelectedItem(0);
  form.LV1.EnsureVisible(0);
  form.Text2.SetText(u"");
  QCoreApplication::processEvents();
}

// The search box's change handler, raised by writing the box's text: find,
// scroll, select and definition, all done when the handler returns. The
// repaint that follows in the event loop is timed too with withRepaint, and
// left out (done with the clock stopped) otherwise. Before each run,
// ResetSearch.
void Search(benchmark::State& state, std::size_t lines, bool match, bool withRepaint = false) {
  Form1* form = LoadedForm(state, lines);
  if (form == nullptr) return;
  const std::u16string& last = LoadedWindow(lines).names.last;
  const std::u16string text = match ? LastNamePrefix(*form, last) : last + u"~";
  const std::optional<int> expected = form->LV1.FindItem(text);
  if (match != expected.has_value()) {
    state.SkipWithError("no text with the wanted outcome");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ResetSearch(*form);
    state.ResumeTiming();
    form->Text1.SetText(text);
    if (!withRepaint) state.PauseTiming();
    QCoreApplication::processEvents();
    if (!withRepaint) state.ResumeTiming();
  }
  const std::optional<int> selected = form->LV1.SelectedItem();
  if (match && (selected != expected ||
                form->Text2.Text() != form->GetFullAPI(form->LV1.ItemText(*expected)))) {
    state.SkipWithError("the search did not select the name and show its definition");
  }
  if (!match && (selected != 0 || !form->Text2.Text().empty())) {
    state.SkipWithError("a search that found nothing changed the window");
  }
  state.counters["chars"] = static_cast<double>(text.size());
}

void BM_Search_LastNamePrefix(benchmark::State& state) { Search(state, 0, true); }
void BM_Search_NoMatch(benchmark::State& state) { Search(state, 0, false); }
void BM_Search_LastNamePrefix_WithRepaint(benchmark::State& state) { Search(state, 0, true, true); }
void BM_Search_NoMatch_WithRepaint(benchmark::State& state) { Search(state, 0, false, true); }
BENCHMARK(BM_Search_LastNamePrefix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_NoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_LastNamePrefix_WithRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_NoMatch_WithRepaint)->Unit(benchmark::kMicrosecond);

// The search box's change handler for a number that no name begins with: the
// search by value, its selection and the definition box with every match.
// The value index is built before timing, by one search; its build, the cost
// of the first search by value only, is BM_ValueIndexBuild in lookup_bench.
void SearchValue(benchmark::State& state, const std::u16string& text) {
  Form1* form = LoadedForm(state, 0);
  if (form == nullptr) return;
  form->Text1.SetText(text);
  const std::optional<int> found = form->LV1.SelectedItem();
  for (auto _ : state) {
    state.PauseTiming();
    ResetSearch(*form);
    state.ResumeTiming();
    form->Text1.SetText(text);
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  const std::u16string shown = form->Text2.Text();
  if (!found || found == 0 || form->LV1.SelectedItem() != found || shown.empty()) {
    state.SkipWithError("the search by value did not select a constant and list the matches");
  }
  state.counters["lines_shown"] =
      static_cast<double>(std::count(shown.begin(), shown.end(), u'\n') + 1);
}

// E_ACCESSDENIED's value: ten constants.
void BM_Search_Value(benchmark::State& state) { SearchValue(state, u"&H80070005"); }
// 5: over a thousand constants, so the definition box gets the most it shows.
void BM_Search_ValueAtTheLimit(benchmark::State& state) { SearchValue(state, u"5"); }
// 1: the value most constants have (6,603 in the committed table), the most
// lines the search finds.
void BM_Search_ValueMostCommon(benchmark::State& state) { SearchValue(state, u"1"); }
BENCHMARK(BM_Search_Value)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_ValueAtTheLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_ValueMostCommon)->Unit(benchmark::kMicrosecond);

// "复制" with a full pick list: names from all over the table, the real
// clipboard.
void BM_Copy_FullPickList(benchmark::State& state) {
  Form1* form = LoadedForm(state, 0);
  if (form == nullptr) return;
  const TableNames& names = LoadedWindow(0).names;
  auto* copy = ChildOf<QAbstractButton>(LoadedWindow(0).bench->window(), "Command1");
  if (copy == nullptr) {
    state.SkipWithError("no copy button");
    return;
  }
  form->List2.Clear();
  const std::size_t n = names.names.size();
  for (std::size_t i = 0; i < Form1::kMaxPickListEntries; ++i) {
    form->List2.AddItem(names.names[(i * 7919) % n]);
  }
  QCoreApplication::processEvents();
  for (auto _ : state) {
    copy->click();
    QCoreApplication::processEvents();
  }
  const QString copied = QGuiApplication::clipboard()->text();
  if (LoadedWindow(0).bench->errorBoxes() != 0 || copied.count(QStringLiteral("\r\n")) - copied.count(QStringLiteral(" _\r\n")) != Form1::kMaxPickListEntries ||
      !copied.startsWith(QStringLiteral("Private Const "))) {
    state.SkipWithError("the clipboard does not hold the declarations");
  }
  state.counters["chars"] = static_cast<double>(copied.size());
  form->List2.Clear();
  QCoreApplication::processEvents();
}
BENCHMARK(BM_Copy_FullPickList)->Unit(benchmark::kMillisecond);

// Growth on synthetic tables.

void BM_Growth_Startup(benchmark::State& state) {
  BenchWindow bench(Synthetic(static_cast<std::size_t>(state.range(0))));
  Startup(state, bench);
}
void BM_Growth_LookupLast(benchmark::State& state) {
  Lookup(state, static_cast<std::size_t>(state.range(0)), &TableNames::last);
}
void BM_Growth_SearchLastNamePrefix(benchmark::State& state) {
  Search(state, static_cast<std::size_t>(state.range(0)), true);
}

BENCHMARK(BM_Growth_Startup)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Size by size, so that each table is loaded once for both.
BENCHMARK(BM_Growth_LookupLast)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_SearchLastNamePrefix)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_LookupLast)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_SearchLastNamePrefix)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_LookupLast)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_SearchLastNamePrefix)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qorvane::bench
