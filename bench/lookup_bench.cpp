// Definition lookup through the index on the committed constant table: the
// first, a middle, the last and a repeated name (the middle one, given a
// second line at the end), the cost of building the index at start-up, and
// the cut of the table's lines into the name list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "database/NameList.h"
#include "database/TableLine.h"
#include "definition/Definition.h"
#include "definition/ValueSearch.h"

namespace {

using qorvane::definition::DefinitionIndex;

struct Table {
  std::string bytes;  // the file as the working file holds it
  std::u16string text;
  std::vector<std::u16string_view> names;  // in table order
  std::u16string_view repeated;            // the first name that stands on two lines
};

const Table& LoadTable() {
  static const Table table = [] {
    Table t;
    std::ifstream file(QORVANE_SOURCE_DIR "/resources/constants.txt", std::ios::binary);
    if (!file) {
      std::cerr << "cannot open the constant table\n";
      std::exit(1);
    }
    t.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    t.text.assign(t.bytes.begin(), t.bytes.end());
    for (char16_t& c : t.text) c &= 0xFF;  // one character per byte, as loaded
    auto scan = [&t] {
      t.names.clear();
      t.repeated = {};
      const std::u16string_view all(t.text);
      std::unordered_set<std::u16string_view> seen;
      for (std::size_t pos = 0; pos < all.size();) {
        const qorvane::database::LineStep<char16_t> step = qorvane::database::LineAt(all, pos);
        const std::u16string_view name = qorvane::database::NameOfLine(step.line);
        t.names.push_back(name);
        if (!seen.insert(name).second && t.repeated.empty()) t.repeated = name;
        pos = step.next;
      }
    };
    scan();
    // The committed table has one line per name; a table the user loads may
    // repeat one, so the middle name's line is repeated at the end.
    if (!t.names.empty() && t.repeated.empty()) {
      const std::u16string_view middle = t.names[t.names.size() / 2];
      const std::size_t start = static_cast<std::size_t>(middle.data() - t.text.data());
      const std::u16string line(qorvane::database::LineAt(std::u16string_view(t.text), start).line);
      t.text += line;
      t.text.append(qorvane::database::kLineEnd.begin(), qorvane::database::kLineEnd.end());
      scan();
    }
    if (t.names.empty() || t.repeated.empty()) {
      std::cerr << "the constant table needs lines and a repeated name\n";
      std::exit(1);
    }
    return t;
  }();
  return table;
}

void Lookup(benchmark::State& state, std::u16string_view name) {
  const DefinitionIndex index(LoadTable().text);
  for (auto _ : state) {
    std::u16string result = index.GetFullAPI(name);
    benchmark::DoNotOptimize(result);
  }
  if (index.GetFullAPI(name).empty()) state.SkipWithError("name not found");
}

void BM_GetFullAPI_First(benchmark::State& state) { Lookup(state, LoadTable().names.front()); }
void BM_GetFullAPI_Middle(benchmark::State& state) {
  Lookup(state, LoadTable().names[LoadTable().names.size() / 2]);
}
void BM_GetFullAPI_Last(benchmark::State& state) { Lookup(state, LoadTable().names.back()); }
void BM_GetFullAPI_Repeated(benchmark::State& state) { Lookup(state, LoadTable().repeated); }

void BM_IndexBuild(benchmark::State& state) {
  const std::u16string& text = LoadTable().text;
  for (auto _ : state) {
    DefinitionIndex index(text);
    benchmark::DoNotOptimize(index);
  }
  state.counters["chars"] = static_cast<double>(text.size());
  state.counters["lines"] = static_cast<double>(LoadTable().names.size());
}

// The scan the index replaces, for comparison.
void BM_ScanDefinitionLine_Last(benchmark::State& state) {
  const Table& table = LoadTable();
  for (auto _ : state) {
    std::u16string_view line =
        qorvane::definition::ScanDefinitionLine(table.text, table.names.back());
    benchmark::DoNotOptimize(line);
  }
}

// The value index, built by the first search by value.
void BM_ValueIndexBuild(benchmark::State& state) {
  const std::u16string& text = LoadTable().text;
  for (auto _ : state) {
    qorvane::definition::ValueIndex index(text);
    benchmark::DoNotOptimize(index);
  }
}

// The names of the working file's lines into the name list, as start-up reads
// them in runs of whole lines (here the whole file as one run).
void BM_NameListCut(benchmark::State& state) {
  const std::string& bytes = LoadTable().bytes;
  std::size_t names = 0;
  for (auto _ : state) {
    qorvane::database::NameList list;
    list.ReserveForFile(bytes.size());
    list.AppendNamesOfLines(bytes);
    names = list.Size();
    benchmark::DoNotOptimize(names);
  }
  state.counters["names"] = static_cast<double>(names);
}

// A search by value and the definition box's text for it, without the window.
void FindValue(benchmark::State& state, std::u16string_view query) {
  using namespace qorvane::definition;
  const ValueIndex index(LoadTable().text);
  const std::optional<WholeNumber> value = ReadWholeNumber(query);
  std::size_t found = 0;
  for (auto _ : state) {
    const ValueMatches matches = index.Find(*value);
    std::u16string text = ListValueLines(matches);
    benchmark::DoNotOptimize(text);
    found = matches.count;
  }
  if (found == 0) state.SkipWithError("no constant has the value");
  state.counters["matches"] = static_cast<double>(found);
}
void BM_FindValue(benchmark::State& state) { FindValue(state, u"&H80070005"); }
void BM_FindValue_AtTheLimit(benchmark::State& state) { FindValue(state, u"5"); }
void BM_FindValue_MostCommon(benchmark::State& state) { FindValue(state, u"1"); }

BENCHMARK(BM_GetFullAPI_First);
BENCHMARK(BM_GetFullAPI_Middle);
BENCHMARK(BM_GetFullAPI_Last);
BENCHMARK(BM_GetFullAPI_Repeated);
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDefinitionLine_Last)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueIndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameListCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindValue_AtTheLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindValue_MostCommon)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
