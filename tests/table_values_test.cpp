// The committed table's content: names a VB program needs, with the value the
// 32-bit Windows compiler gives in the defining header's own context, one
// line per name, 32-bit values as a Long holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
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
      // The newest version the headers know, NTDDI_WIN10_CO.
      {"COPY_FILE_DIRECTORY", "128"},
      {"LOAD_LIBRARY_SEARCH_SYSTEM32_NO_FORWARDER", "16384"},
      // C++-only headers measured as C++.
      {"adOpenKeyset", "1"},                    // ADO's adoint.h
      {"PID_SETUP", "13"},                      // ddk/usbprotocoldefs.h
      // ntddstor.h after ntddk.h; winioctl.h's newer copy wins where they differ.
      {"DeviceDsmAction_OffloadRead", "-2147483645"},
      {"BusTypeMax", "20"},
      // OpenGL's compatibility names, not hidden by glcorearb.h.
      {"GL_RESCALE_NORMAL", "32826"},
      // Lists of values: no VB Const holds one.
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

// A VB Long has no unsigned form: a value of a 32-bit type is written as the
// signed number with the same bits. Only values of 64-bit types may lie in
// [2^31, 2^32): for GCC these are an unsuffixed decimal literal above
// INT_MAX (long long), a ULL literal, and enumerations whose members need
// more than an int (a negative member beside one above INT_MAX).
TEST(TableValuesTest, OnlySixtyFourBitValuesLieBetweenTwoToThe31And32) {
  const std::vector<std::string> sixtyFourBit = {
      "CONST_ATTENDEE_ID_DEFAULT",  // rdpencomapi.h: an enumeration with 0xffffffff and negative members
      "E_MTS_BADFORWARD", "E_MTS_BADIID", "E_MTS_CAN_NOT_EXPORT_APP_PROXY", "E_MTS_CAN_NOT_EXPORT_SYSTEM_PACK",
      "E_MTS_DOWNLOADFAILED", "E_MTS_NOACCESSTOUNC", "E_MTS_NOREGISTRYREAD", "E_MTS_NOREGISTRYREPAIR",
      "E_MTS_NOREGISTRYWRITE", "E_MTS_NOTYPELIB", "E_MTS_TREATAS",
      "SAP_MASK",                         // bthdef.h: 0x0000FFFFFFFFULL
      "SECURITY_TRUSTED_INSTALLER_RID2",  // winnt.h: 3418522649, a long long literal
      "SECURITY_TRUSTED_INSTALLER_RID5",
      "adCreateStructDoc",  // adoint.h: 0x80000000 beside adFailIfNotExists = -1
      // mtsadmin.h: mtsErrRegistrarFailed = (HRESULT)0x80110423 makes the enumeration long long.
      "mtsErrBadForward", "mtsErrBadIID", "mtsErrCanNotExportAppProxy", "mtsErrCanNotExportSystemPack",
      "mtsErrDownloadFailed", "mtsErrNoAccessToUNC", "mtsErrNoRegistryRead", "mtsErrNoRegistryRepair",
      "mtsErrNoRegistryWrite", "mtsErrNoTypeLib", "mtsErrTreatAs"};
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
