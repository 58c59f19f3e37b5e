// Prepares the constant table for embedding: writes the text followed by NUL
// bytes up to a multiple of 4, and a header that gives the resource's id and
// type (as the build names them) and the text's length.
//
//   embed_table TABLE BLOB HEADER ID TYPE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: embed_table TABLE BLOB HEADER ID TYPE\n";
    return 2;
  }
  const std::string id = argv[4];
  const std::string type = argv[5];
  if (id.empty() || id.size() > 5 || id.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(id) > 32767 || type.empty() ||
      type.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789") != std::string::npos) {
    std::cerr << "embed_table: the id must be a number from 0 to 32767 and the type a name in "
                 "capitals, not " << id << " and " << type << "\n";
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
            "#define QORVANE_TABLE_RESOURCE_ID " << id << "\n"
            "#define QORVANE_TABLE_RESOURCE_TYPE " << type << "\n"
            "#ifndef RC_INVOKED\n#include <cstdint>\n\n"
            "namespace qorvane::resources {\n"
            "inline constexpr std::int16_t kTableResourceId = " << id << ";\n"
            "inline constexpr const char* kTableResourceType = \"" << type << "\";\n"
            "// The text's length in bytes, without the alignment that follows it.\n"
            "inline constexpr std::int32_t kTableTextLength = "
         << text.size() << ";\n}  // namespace qorvane::resources\n#endif\n";
  if (!out || !header) {
    std::cerr << "embed_table: cannot write the output\n";
    return 1;
  }
  return 0;
}
