#include "resources/TableBytes.h"

#include "resources/TableText.h"

// The table file as read-only data, under a local label: the assembler reads
// the file itself, so no compiler has to digest two megabytes of literals.
#if defined(_WIN32)
#define QORVANE_READ_ONLY_SECTION ".section .rdata,\"dr\"\n"
#else
#define QORVANE_READ_ONLY_SECTION ".section .rodata\n"
#endif

__asm__(QORVANE_READ_ONLY_SECTION
        ".balign 16\n"
        "qorvane_table_bytes:\n"
        ".incbin \"" QORVANE_TABLE_BLOB "\"\n"
        ".text\n");

extern const char kTableBlob[] __asm__("qorvane_table_bytes");

namespace qorvane::resources {

std::string_view TableBytes() {
  return {kTableBlob, static_cast<std::size_t>(kTableTextLength)};
}

}  // namespace qorvane::resources
