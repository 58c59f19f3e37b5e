#pragma once

// What the backends' files do alike: how a file is open, and the line reads
// of a file open for input, on its read-ahead (runtime/ReadAhead.h). Each
// backend finds the open file and hands over its mode and read-ahead, and
// its plan of faults.
#include <functional>
#include <string>
#include <string_view>

#include "platform/shared/Faults.h"
#include "runtime/ReadAhead.h"
#include "runtime/RuntimeError.h"

namespace qorvane::platform {

// How a file is open: by OpenForWrite, OpenForBinary or OpenForInput.
enum class FileMode { Output, Binary, Input };

// Files::LineInputInto: the next line into line. A file not open for input
// fails (54), a LineRead fault (57) and the end of the file (62), each with
// nothing consumed.
inline void ReadInputLine(FileMode mode, runtime::ReadAhead& ahead, FaultPlan* faults,
                          std::string& line) {
  if (mode != FileMode::Input) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults, Fault::LineRead)) throw errors::Raise(errors::kDeviceIoError);
  if (ahead.AtEnd()) throw errors::Raise(errors::kInputPastEndOfFile);
  ahead.ReadLine(line);
}

// Files::LineInputEach: each line straight from the read-ahead, most where
// they lie, rather than a look-up of the file and a copy for each line, as
// the table's names are read at start-up. The plan of faults is asked for a
// LineRead before each line.
inline void ReadInputLines(FileMode mode, runtime::ReadAhead& ahead, FaultPlan* faults,
                           const std::function<void(std::string_view line)>& eachLine) {
  if (mode != FileMode::Input) throw errors::Raise(errors::kBadFileMode);
  ahead.EachLine(
      [&] {
        if (Injected(faults, Fault::LineRead)) throw errors::Raise(errors::kDeviceIoError);
      },
      eachLine);
}

// Files::LineInputRuns for a file read without a plan of faults: whole runs
// of lines as the read-ahead holds them, for the name list's cut of 16 bytes
// at a time. A plan counts line reads, so a file read with one gives its
// lines one at a time through Files::LineInputRuns instead.
inline void ReadInputRuns(FileMode mode, runtime::ReadAhead& ahead,
                          const std::function<void(std::string_view lines)>& eachRun) {
  if (mode != FileMode::Input) throw errors::Raise(errors::kBadFileMode);
  ahead.EachRun(eachRun);
}

}  // namespace qorvane::platform
