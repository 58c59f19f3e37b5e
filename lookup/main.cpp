// qorvane-lookup: the arguments as text in, the lookup's lines out.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "database/AnsiCodePage.h"
#include "lookup/Lookup.h"
#include "resources/TableBytes.h"
#include "runtime/Utf8.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

int Write(std::FILE* stream, const std::string& bytes) {
  if (bytes.empty()) return 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  return std::fflush(stream) == 0 && written ? 0 : -1;
}

int Main(const std::vector<std::u16string>& args) {
  qorvane::lookup::Settings settings;
  settings.version = QORVANE_VERSION;
#if defined(_WIN32)
  // Lines end as Windows programs read them; the stream must not add a CR
  // before the LF of a CR LF.
  settings.crlf = true;
  _setmode(_fileno(stdout), _O_BINARY);
  const auto encode = [](std::u16string_view text) { return qorvane::database::TextToAnsi(text); };
#else
  const auto encode = [](std::u16string_view text) { return qorvane::runtime::Utf8(text); };
#endif
  const qorvane::lookup::Outcome outcome =
      qorvane::lookup::Run(args, qorvane::resources::TableBytes(), settings);
  const bool written = Write(stdout, encode(outcome.out)) == 0;
  Write(stderr, encode(outcome.err));
  if (!written) {
    // A full disk or a closed pipe must not pass for an answer.
    Write(stderr, "qorvane-lookup: cannot write the output\n");
    return qorvane::lookup::kFailed;
  }
  return outcome.exitCode;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg = argv[i];
    args.emplace_back(arg.begin(), arg.end());
  }
  return Main(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  // The arguments come in the locale's encoding, which is UTF-8 on any
  // system this runs on.
  for (int i = 1; i < argc; ++i) args.push_back(qorvane::runtime::FromUtf8(argv[i]));
  return Main(args);
}
#endif
