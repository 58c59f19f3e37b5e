// Prepares the constant table for embedding: writes the text followed by NUL
// bytes up to a multiple of 4, and a header that gives the text's length.
//
//   embed_table TABLE BLOB HEADER
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: embed_table TABLE BLOB HEADER\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "embed_table: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string blob = text;
  blob.append((4 - blob.size() % 4) % 4, '\0');

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  std::ofstream header(argv[3], std::ios::trunc);
  // The macros serve resource scripts (windres defines RC_INVOKED), which
  // read no C++.
  header << "#pragma once\n\n"
            "// Generated from the constant table by embed_table; do not edit.\n"
            "#define QORVANE_TABLE_RESOURCE_ID 101\n"
            "#define QORVANE_TABLE_RESOURCE_TYPE CUSTOM\n"
            "#ifndef RC_INVOKED\n#include <cstdint>\n\n"
            "namespace qorvane::resources {\n"
            "inline constexpr std::int16_t kTableResourceId = QORVANE_TABLE_RESOURCE_ID;\n"
            "inline constexpr const char* kTableResourceType = \"CUSTOM\";\n"
            "// The text's length in bytes, without the alignment that follows it.\n"
            "inline constexpr std::int32_t kTableTextLength = "
         << text.size() << ";\n}  // namespace qorvane::resources\n#endif\n";
  if (!out || !header) {
    std::cerr << "embed_table: cannot write the output\n";
    return 1;
  }
  return 0;
}
