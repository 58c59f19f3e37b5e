#include "Precedence.h"

#include <map>
#include <tuple>

namespace qorvane::tablegen {

namespace {

// Headers of an API that a newer one replaces: WinSock 1 (winsock.h, which
// winsock2.h supersedes), the Win16 security errors (issper16.h) and the
// shim that renames IPv4-only names to mark them incompatible with IPv6
// (wsipv6ok.h).
bool isLegacy(const std::string& header) {
  static const char* const kLegacy[] = {"winsock.h", "issper16.h", "wsipv6ok.h"};
  for (const char* h : kLegacy) {
    if (header == h) return true;
  }
  return false;
}

// The Direct3D version a header belongs to (d3d8caps.h 8, d3d12.h 12; the
// unnumbered d3d.h, d3dtypes.h, d3dcaps.h and d3drm*.h are Direct3D 7), or 0.
int direct3DVersion(const std::string& header) {
  if (header == "d3d.h" || header == "d3dtypes.h" || header == "d3dcaps.h" || header.rfind("d3drm", 0) == 0) {
    return 7;
  }
  if (header.rfind("d3d", 0) != 0) return 0;
  int v = 0;
  for (std::size_t i = 3; i < header.size() && header[i] >= '0' && header[i] <= '9' && v < 100; ++i) {
    v = v * 10 + (header[i] - '0');
  }
  return v;
}

}  // namespace

bool isWinioctlCopy(const std::string& header) {
  return header == "ntddstor.h" || header == "ntdddisk.h" || header == "devioctl.h";
}

// In order: a legacy header loses to any other; a newer Direct3D wins over
// an older one; a user-mode SDK header wins over OpenGL's (GL/, KHR/), and
// both over the kernel-mode headers (ddk/, and the device headers measured
// after ntddk.h whose user-mode copy is winioctl.h: BusTypeMax is 20 there,
// 17 in the older ntddstor.h). Where two APIs name the same thing, the one
// VB programs call wins: WinInet over WinHTTP (INTERNET_SCHEME_HTTP is 1 in
// winhttp.h, 3 in wininet.h).
int headerRank(const std::string& header) {
  int rank = 0;
  if (header == "winhttp.h") rank += 1;
  if (isLegacy(header)) rank += 1000;
  if (const int d3d = direct3DVersion(header); d3d > 0) rank += 100 - d3d;
  if (header.rfind("GL/", 0) == 0 || header.rfind("KHR/", 0) == 0) rank += 200;
  if (header.rfind("ddk/", 0) == 0 || isWinioctlCopy(header)) rank += 400;
  return rank;
}

std::size_t choose(const std::vector<Option>& options) {
  // Votes count among headers of the same rank.
  std::map<std::pair<int, std::string>, int> votes;
  for (const auto& o : options) ++votes[{headerRank(o.header), o.value}];
  auto key = [&](const Option& o) {
    const int rank = headerRank(o.header);
    return std::make_tuple(rank, -votes[{rank, o.value}], o.header);
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < options.size(); ++i) {
    if (key(options[i]) < key(options[best])) best = i;
  }
  return best;
}

}  // namespace qorvane::tablegen
