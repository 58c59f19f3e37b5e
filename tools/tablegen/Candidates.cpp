/*
 * Collects the names the table could take from the headers. Each macro or enumerator from a file
 * under the header folder is recorded against that file's relative path, and a macro also keeps
 * the table line made from its definition. headerOf caches one relative path per file name, so the
 * filesystem is consulted once per name. addMacro and addEnumerator both go through headerOf and
 * drop names from files outside the folder.
 */
#include "Candidates.h"

#include <array>
#include <string_view>

namespace fs = std::filesystem;

namespace qorvane::tablegen {

bool isBuildSwitch(const std::string& name) {
  static constexpr std::array<std::string_view, 17> kSwitches = {
      "WINVER",       "_WIN32_WINNT", "_WIN32_IE",      "NTDDI_VERSION",  "WINAPI_FAMILY", "STRICT",
      "_M_IX86",      "_X86_",        "_CRT_PACKING",   "_MULTI_THREAD",  "_COMPILER_TLS", "_GLOBAL_USING",
      "_WIN32_WINDOWS", "_INTEGRAL_MAX_BITS", "stdin", "stdout", "stderr"};
  for (std::string_view s : kSwitches) {
    if (name == s) return true;
  }
  return false;
}

const std::string& Candidates::headerOf(const std::string& file) {
  auto it = headers_.find(file);
  if (it != headers_.end()) return it->second;
  std::string header;
  // A name beginning with '<' maps to the empty path, as does a file that cannot be resolved or
  // whose relative path climbs out of the root, and callers treat the empty path as outside.
  if (!file.empty() && file[0] != '<') {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(file, ec);
    if (!ec) {
      const fs::path rel = p.lexically_relative(root_);
      if (!rel.empty() && *rel.begin() != "..") header = rel.generic_string();
    }
  }
  return headers_.emplace(file, header).first->second;
}

void Candidates::addMacro(const std::string& name, const Macro& m, const MacroTable& macros, const Evaluator& ev) {
  const std::string& header = headerOf(m.file);
  if (header.empty() || !isTableName(name) || m.functionLike || m.body.empty()) return;
  if (name.rfind("__", 0) == 0 || isBuildSwitch(name)) return;
  Candidate& c = names_[name];
  c.headers.insert(header);
  // A later definition in the same header replaces that header's earlier line.
  if (auto line = tableLine(name, m, macros, ev)) c.lines.insert_or_assign(header, *line);
}

void Candidates::addEnumerator(const std::string& name, const std::string& file) {
  const std::string& header = headerOf(file);
  if (header.empty() || !isTableName(name) || name.rfind("__", 0) == 0) return;
  Candidate& c = names_[name];
  c.headers.insert(header);
  c.enumHeaders.insert(header);
}

}  // namespace qorvane::tablegen
