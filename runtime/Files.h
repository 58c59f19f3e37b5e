#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qorvane::runtime {

// File access by path, as the working-file procedures use it. Paths are
// texts with "\" as the separator; a path that begins with "\" starts at the
// root of the current drive. Every call raises RuntimeError on failure.
class Files {
 public:
  using Handle = int;

  virtual ~Files() = default;

  // Creates the file, or empties an existing one, for binary writing; never
  // through a link: a link at path fails (75).
  virtual Handle OpenForWrite(std::u16string_view path) = 0;
  // Opens for binary reading; a missing file is created empty first.
  virtual Handle OpenForBinary(std::u16string_view path) = 0;
  // Opens for sequential line reading; a missing file fails (53).
  virtual Handle OpenForInput(std::u16string_view path) = 0;

  virtual void Put(Handle file, std::span<const std::uint8_t> bytes) = 0;
  // Fills the whole of bytes from the current position; past the end fails (62).
  virtual void Get(Handle file, std::span<std::uint8_t> bytes) = 0;
  // The file's length in bytes.
  virtual std::int64_t Lof(Handle file) = 0;
  // True when no byte is left to read.
  virtual bool Eof(Handle file) = 0;
  // The bytes up to the next CR LF, which is consumed and not kept; at the end
  // of the file the rest. Reading at the end fails (62).
  virtual std::string LineInput(Handle file) = 0;
  // LineInput into line, reusing its storage: for readers of many lines.
  virtual void LineInputInto(Handle file, std::string& line) { line = LineInput(file); }
  // LineInput of every line up to the end of the file, each handed to
  // eachLine as it is read (the view lasts until eachLine returns); a
  // failure ends it. For readers of many lines.
  virtual void LineInputEach(Handle file, const std::function<void(std::string_view line)>& eachLine) {
    std::string line;
    while (!Eof(file)) {
      LineInputInto(file, line);
      eachLine(line);
    }
  }
  // LineInputEach for readers that cut the lines themselves: every line up
  // to the end of the file, handed to eachRun in runs of one or more whole
  // lines, each ended by CR LF (a last line without one gets it). A line
  // cut from the runs is the line LineInput gives. The view lasts until
  // eachRun returns; a failure ends it.
  virtual void LineInputRuns(Handle file, const std::function<void(std::string_view lines)>& eachRun) {
    std::string run;
    LineInputEach(file, [&](std::string_view line) {
      run.assign(line);
      run += "\r\n";
      eachRun(run);
    });
  }
  virtual void Close(Handle file) = 0;
  // Readies a large block of memory that Get and its reader are about to
  // fill, where the system can map the block's pages more cheaply all at
  // once than by a fault at each page's first touch. Only advice: the block
  // holds what it held. By default nothing.
  virtual void PrepareForFilling(std::span<std::uint8_t> /*block*/) {}

  // Deletes the file, or a link itself (never what it points to); true when
  // it did. Never raises.
  virtual bool DeleteFileA(std::u16string_view path) = 0;
};

}  // namespace qorvane::runtime
