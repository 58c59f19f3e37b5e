// Reading a large text file through the program's disk files, line by line
// and all lines at once: 120,000 lines of up to 96 characters, with a lone CR
// or LF inside some lines and a first line that ends a 64 KiB read-ahead
// chunk with its CR, as in the disk files' own test.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/qt/DiskFiles.h"

namespace {

namespace fs = std::filesystem;
using qorvane::platform::DiskFiles;

constexpr int kLines = 120000;

// The file, written once into a temporary folder that is removed at exit.
class LargeFile {
 public:
  LargeFile() {
    char pattern[] = "/tmp/qorvane-files-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    root_ = pattern;
    std::string text = std::string(65535, 'x') + "\r\n";
    for (int i = 1; i < kLines; ++i) {
      text +=
          "NAME_" + std::to_string(i) + "=" + std::string(static_cast<std::size_t>(i % 97), 'v');
      if (i % 1000 == 7) text += "\r";
      if (i % 1000 == 8) text += "\n";
      text += "\r\n";
    }
    std::ofstream(root_ / "large.txt", std::ios::binary) << text;
    bytes_ = static_cast<std::int64_t>(text.size());
  }
  ~LargeFile() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string root() const { return root_.string(); }
  std::int64_t bytes() const { return bytes_; }

 private:
  fs::path root_;
  std::int64_t bytes_ = 0;
};

const LargeFile& File() {
  static const LargeFile file;
  return file;
}

// Reads every line of a file open for input; says how many it read.
using ReadLines = std::size_t (*)(DiskFiles& files, DiskFiles::Handle file);

// Open, every line by read, close.
void ReadLargeFile(benchmark::State& state, ReadLines read) {
  DiskFiles files(File().root());
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto file = files.OpenForInput(u"\\large.txt");
    lines = read(files, file);
    files.Close(file);
  }
  if (lines != kLines) state.SkipWithError("wrong number of lines read");
  state.SetBytesProcessed(state.iterations() * File().bytes());
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["file_MB"] = static_cast<double>(File().bytes()) / 1e6;
}

// Every line by LineInput until Eof: the read as the working file procedures
// do it.
std::size_t LineByLine(DiskFiles& files, DiskFiles::Handle file) {
  std::size_t lines = 0;
  std::string line;
  while (!files.Eof(file)) {
    files.LineInputInto(file, line);
    ++lines;
  }
  benchmark::DoNotOptimize(line);
  return lines;
}

// Every line handed to one callback.
std::size_t EachLine(DiskFiles& files, DiskFiles::Handle file) {
  std::size_t lines = 0;
  files.LineInputEach(file, [&](std::string_view line) {
    benchmark::DoNotOptimize(line.data());
    ++lines;
  });
  return lines;
}

void BM_DiskFiles_LargeFileLineByLine(benchmark::State& state) { ReadLargeFile(state, LineByLine); }
void BM_DiskFiles_LargeFileEachLine(benchmark::State& state) { ReadLargeFile(state, EachLine); }
BENCHMARK(BM_DiskFiles_LargeFileLineByLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskFiles_LargeFileEachLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
