// The committed table's content: names a VB program needs, with the value the
// 32-bit Windows compiler gives in the defining header's own context, one
// line per name, 32-bit values as a Long holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Every value of the table by name (all of a name's lines, in table order).
const std::map<std::string, std::vector<std::string>>& table() {
  static const auto* values = [] {
    std::ifstream in(std::string(QORVANE_SOURCE_DIR) + "/resources/constants.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto* out = new std::map<std::string, std::vector<std::string>>();
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) (*out)[line.substr(0, eq)].push_back(line.substr(eq + 1));
      at = end + 2;
    }
    return out;
  }();
  return *values;
}

std::optional<std::int64_t> integer(const std::string& v) {
  if (v.empty() || v.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  try {
    return std::stoll(v);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// The code units a VB string value of the table means: literals ("" for a
// quote) and VB's character constants joined with " & ". Empty when the
// value is anything else.
std::optional<std::string> vbStringUnits(std::string_view v) {
  static const std::pair<std::string_view, std::string_view> constants[] = {
      {"vbNullChar", std::string_view("\0", 1)}, {"vbCrLf", "\r\n"}, {"vbCr", "\r"}, {"vbLf", "\n"}, {"vbTab", "\t"}};
  std::string out;
  for (bool first = true; !v.empty(); first = false) {
    if (!first) {
      if (v.substr(0, 3) != " & ") return std::nullopt;
      v.remove_prefix(3);
    }
    if (!v.empty() && v[0] == '"') {
      std::size_t i = 1;
      for (; i < v.size(); ++i) {
        if (v[i] == '"' && i + 1 < v.size() && v[i + 1] == '"') {
          out += '"';
          ++i;
        } else if (v[i] == '"') {
          break;
        } else {
          out += v[i];
        }
      }
      if (i >= v.size()) return std::nullopt;
      v.remove_prefix(i + 1);
      continue;
    }
    bool known = false;
    for (const auto& [name, text] : constants) {
      if (v.substr(0, name.size()) == name) {
        out += text;
        v.remove_prefix(name.size());
        known = true;
        break;
      }
    }
    if (!known) return std::nullopt;
  }
  return out;
}

// Every line of the table against the value the generator computed for it
// (tests/fixtures/constant_values.txt, the compiler's numbers and the
// strings decoded from the headers): an integer is the same number, a real
// reads back (correctly rounded) as exactly the same Double, a string means
// the same code units. The VB interpreter test under Wine compares the same
// values with what VBScript makes of every copied declaration.
TEST(TableValuesTest, EveryLineMeansTheValueTheGeneratorComputed) {
  std::ifstream in(std::string(QORVANE_SOURCE_DIR) + "/tests/fixtures/constant_values.txt", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::map<std::string, std::string> computed;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    computed[line.substr(0, tab)] = line.substr(tab + 1);
  }
  EXPECT_EQ(computed.size(), table().size());
  std::size_t integers = 0, reals = 0, strings = 0;
  for (const auto& [name, values] : table()) {
    const auto it = computed.find(name);
    if (it == computed.end()) {
      ADD_FAILURE() << name << " has no computed value";
      continue;
    }
    const std::string& value = values.front();
    const std::string& want = it->second;
    const std::string payload = want.substr(2);
    switch (want[0]) {
      case 'i':
        ++integers;
        EXPECT_EQ(value, payload) << name;
        break;
      case 'r': {
        ++reals;
        const std::size_t tab = payload.find('\t');
        const double x = std::ldexp(static_cast<double>(std::stoll(payload.substr(0, tab))),
                                    std::stoi(payload.substr(tab + 1)));
        EXPECT_NE(value.find_first_of(".E"), std::string::npos) << name << "=" << value;
        EXPECT_EQ(std::strtod(value.c_str(), nullptr), x) << name << "=" << value;
        break;
      }
      case 's': {
        ++strings;
        std::string hex;
        const auto units = vbStringUnits(value);
        ASSERT_TRUE(units.has_value()) << name << "=" << value;
        char buf[5];
        for (unsigned char c : *units) {
          std::snprintf(buf, sizeof buf, "%04X", c);
          hex += buf;
        }
        EXPECT_EQ(hex, payload) << name << "=" << value;
        break;
      }
      default:
        ADD_FAILURE() << name << ": " << want;
    }
  }
  EXPECT_GT(integers, 128000u);
  EXPECT_GT(reals, 100u);
  EXPECT_GT(strings, 5000u);
}

TEST(TableValuesTest, NamesHaveTheValueOfTheirOwnHeadersContext) {
  const struct {
    const char* name;
    const char* value;  // nullptr: not in the table
  } cases[] = {
      // mshtmdid.h's own DISPID_XOBJ_MIN (0x80010000), not msxmldid.h's: &H800113CF.
      {"DISPID_IHTMLSTYLE_DISPLAY", "-2147413041"},
      {"MASK_TO_RESET_TLB_BITS", "-97"},  // oleauto.h's own VARIANT flags
      // 32-bit values as a Long holds them.
      {"GENERIC_READ", "-2147483648"},
      {"INFINITE", "-1"},
      {"NM_CLICK", "-2"},
      {"E_FAIL", "-2147467259"},
      // The current API where headers disagree.
      {"WM_MOUSELAST", "526"},
      {"IP_MULTICAST_IF", "9"},  // WinSock 2, not WinSock 1's 2
      {"D3D_SDK_VERSION", "32"},  // Direct3D 9, not 8
      // What the compiler computes: _IOW, sizeof/FIELD_OFFSET.
      {"FIONBIO", "-2147195266"},  // _IOW('f',126,u_long) = 0x8004667E
      {"NOTIFYICONDATAA_V1_SIZE", "88"},
      {"OPC_E_NONCONFORMING_URI", "-2142175231"},  // MAKE_HRESULT(1, FACILITY_OPC, 1)
      // Enumeration members.
      {"CLSCTX_INPROC_SERVER", "1"},
      {"VT_BSTR", "8"},
      {"DWMWA_EXTENDED_FRAME_BOUNDS", "9"},
      {"COINIT_APARTMENTTHREADED", "2"},
      {"READYSTATE_COMPLETE", "4"},
      // Headers that need another header or a define first, measured with it.
      {"ACMDM_BASE", "24576"},                  // msacm.h after mmreg.h
      {"ISC_REQ_CONFIDENTIALITY", "16"},        // sspi.h with SECURITY_WIN32
      {"NameSamCompatible", "2"},               // secext.h's enumeration, SECURITY_WIN32
      {"JOB_RUN_PERIODICALLY", "1"},            // lmat.h after lmcons.h
      {"D3DCAPS2_FULLSCREENGAMMA", "131072"},   // d3d9caps.h after d3d9.h
      {"WIA_DPS_DOCUMENT_HANDLING_SELECT", "3088"},  // wiadef.h after wia.h
      {"JOY_HW_LASTENTRY", "13"},               // DirectInput's dinputd.h over mmddk.h's 12
      {"DOT11_RSN_KCK_LENGTH", "16"},           // ntddndis.h for NDIS 6.30 (UM_NDIS630)
      {"ClusterResourceOnline", "2"},           // clusapi.h at Server 2003
      {"BMF_24BPP", "5"},                       // winddi.h with DirectDraw's kernel types declared
      {"DISPID_DWEBBRIDGEEVENTS_ONCLICK", "-600"},  // mshtmdid.h after mshtml.h (olectl.h's DISPID_CLICK)
      // The newest version the headers know, NTDDI_WIN10_NI.
      {"COPY_FILE_DIRECTORY", "128"},
      {"LOAD_LIBRARY_SEARCH_SYSTEM32_NO_FORWARDER", "16384"},
      // Names the newest headers brought.
      {"DWMWA_USE_IMMERSIVE_DARK_MODE", "20"},
      {"DWMWA_WINDOW_CORNER_PREFERENCE", "33"},
      {"FILE_ATTRIBUTE_PINNED", "524288"},
      {"ERROR_ELEVATION_REQUIRED", "740"},
      {"KF_FLAG_NO_PACKAGE_REDIRECTION", "65536"},
      {"SND_SYSTEM", "2097152"},
      // winuser.h's resource ids, defined only under OEMRESOURCE.
      {"OIC_SHIELD", "32518"},
      {"OBM_CLOSE", "32754"},
      {"OCR_NORMAL", "32512"},
      // Names only an older target defines, measured at the newest that does.
      {"SEE_MASK_ICON", "16"},
      {"ERROR_BAD_STRING", "637"},  // raserror.h
      // The Windows Runtime's projections stay out.
      {"ApplicationDataCreateDisposition_Always", nullptr},
      // C++-only headers measured as C++.
      {"adOpenKeyset", "1"},                    // ADO's adoint.h
      {"PID_SETUP", "13"},                      // ddk/usbprotocoldefs.h
      // ntddstor.h after ntddk.h; winioctl.h's newer copy wins where they differ.
      {"DeviceDsmAction_OffloadRead", "-2147483645"},
      {"BusTypeMax", "20"},
      // OpenGL's compatibility names, not hidden by glcorearb.h.
      {"GL_RESCALE_NORMAL", "32826"},
      // Lists of values: no VB Const holds one.
      // Every value in VB's syntax: reals as the compiler computes them,
      // strings decoded from C, expressions computed.
      {"M_PI", "3.141592653589793"},
      {"ADO_VERSION", "6.1"},  // ADO_MAJOR##.##ADO_MINOR: a paste GCC rejects, read as a Windows compiler does
      {"JRO_VERSION", "2.6"},
      // The API VB programs use wins: WinInet's enumerators, not WinHTTP's macros.
      {"INTERNET_SCHEME_HTTP", "3"},
      {"INTERNET_SCHEME_HTTPS", "4"},
      {"INTERNET_SCHEME_FTP", "1"},
      {"DBL_EPSILON", "2.220446049250313E-16"},
      {"D3D11_SRGB_GAMMA", "2.200000047683716"},  // (2.2f): the float's own value
      {"DD_BEEP_DEVICE_NAME", "\"\\Device\\Beep\""},
      {"ALL_TRANSPORTS", "\"M\" & vbNullChar & vbNullChar & vbNullChar"},
      {"ALERTER_MAILSLOT", "\"\\\\.\\MAILSLOT\\Alerter\""},
      {"ALIGNMENT_ERROR", nullptr},  // UINT(-12): C++'s cast in a C header
      {"adCreateStructDoc", "-2147483648"},  // an int for a Windows compiler, a long long for GCC
      {"E_MTS_BADFORWARD", "-2146368479"},
      {"CONST_ATTENDEE_ID_DEFAULT", "-1"},
      {"SECURITY_TRUSTED_INSTALLER_RID2", "-876444647"},  // a decimal literal: unsigned long there
      // No VB form: GUIDs, attributes, text that is no constant.
      {"CLSID_CADOCommand", nullptr},
      {"ADOMD_TYPELIB_UUID", nullptr},
      {"QUEUEABLE", nullptr},
      {"TLBATTR_QUEUEABLE", nullptr},
      {"h_addr", nullptr},
      {"ANONYMOUS_LOGON_LUID", nullptr},
      {"SVCID_NEWS_TCP", nullptr},
      // Strings byte for byte, blanks inside the literal kept.
      {"ACCESS_LETTERS", "\"RWCXDAP         \""},
      // Named versions stay; the build's settings and the runtime's streams do not.
      {"NTDDI_WIN10", "167772160"},
      {"_WIN32_WINNT_WIN7", "1537"},
      {"_MULTI_THREAD", nullptr},
      {"STRICT", nullptr},
      {"WINVER", nullptr},
      {"_WIN32_WINNT", nullptr},
      {"NTDDI_VERSION", nullptr},
      {"stdin", nullptr},
  };
  for (const auto& c : cases) {
    const auto it = table().find(c.name);
    if (c.value == nullptr) {
      EXPECT_TRUE(it == table().end()) << c.name << " is in the table: " << it->second.front();
    } else if (it == table().end()) {
      ADD_FAILURE() << c.name << " is not in the table";
    } else {
      EXPECT_EQ(it->second, std::vector<std::string>{c.value}) << c.name;
    }
  }
}

TEST(TableValuesTest, EachNameHasOneLine) {
  for (const auto& [name, values] : table()) {
    EXPECT_EQ(values.size(), 1u) << name;
  }
}

// A VB Long has no unsigned form: a value that a Windows compiler types in 32
// bits is written as the signed number with the same bits, enumerators
// included (GCC widens an enumeration with a member above INT_MAX beside a
// negative one to 64 bits; there it is an int) and decimal literals above
// INT_MAX (unsigned long there). Only a value of a 64-bit type there may lie
// in [2^31, 2^32).
TEST(TableValuesTest, OnlySixtyFourBitValuesLieBetweenTwoToThe31And32) {
  const std::vector<std::string> sixtyFourBit = {
      "SAP_MASK",  // bthdef.h: 0x0000FFFFFFFFULL
  };
  std::vector<std::string> unsignedLooking;
  for (const auto& [name, values] : table()) {
    for (const auto& v : values) {
      const auto n = integer(v);
      if (n && *n >= (std::int64_t{1} << 31) && *n < (std::int64_t{1} << 32)) unsignedLooking.push_back(name);
    }
  }
  EXPECT_EQ(unsignedLooking, sixtyFourBit);
}

}  // namespace
