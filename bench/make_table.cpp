// Writes a synthetic constant table: make_table LINES FILE.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/SyntheticTable.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: qorvane_make_table LINES FILE\n", stderr);
    return 2;
  }
  // strtoull in base 10 turns a non-numeric LINES into 0, so such input asks for an empty table
  // instead of failing.
  const std::string table = qorvane::bench::MakeSyntheticTable(std::strtoull(argv[1], nullptr, 10));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(table.data(), static_cast<std::streamsize>(table.size()));
  // A file that cannot be opened or written leaves the stream failed, giving status 1; usage
  // errors give 2.
  return out ? 0 : 1;
}
