#include "tablegen/Prerequisites.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qorvane::tablegen {

// Each entry comes from what the header asks for: its #error text
// ("MMREG.H version 142 or greater to be included first", "You must define
// one of SECURITY_WIN32, ...", "Please include in front wia.h", "Either
// WSMAN_API_VERSION_1_0 or WSMAN_API_VERSION_1_1 need to be defined",
// "#if MPR50 ... #error Router version not defined") or, where it has none,
// the header that declares the type its first error names (lm*.h use
// lmcons.h's NET_API_FUNCTION; the Direct3D caps headers their Direct3D
// header's D3DDEVTYPE; gdiplus/*.h the types of gdiplus.h; ...) or the
// macro its values are written with (mapitags.h writes each PR_* with
// mapidefs.h's PROP_TAG and PT_* types). psdk_inc/_dbg_common.h is the part
// that dbghelp.h and imagehlp.h share, read after dbghelp.h. A header
// whose prerequisite does not help still falls back to the plain contexts.
// WSMAN_API_VERSION_1_1 is not used: wsman.h then names a type before it
// declares it and does not compile as C.
//
// Three kinds go further than a header's own request:
// - UM_NDIS630 asks ntddndis.h for the newest NDIS it knows (6.30), as a
//   user-mode NDIS program does; without it the header leaves out its
//   NDIS 6.1 to 6.30 names.
// - Server 2003 ("ws03") for the headers that declare an enumeration twice
//   at the newest version (clusapi.h's CLUSTER_RESOURCE_STATE again under
//   _WIN32_WINNT >= 0x0600; vds.h through vdslun.h; dhcpsapi.h and
//   sdoias.h likewise) and so compile at no newer one: their names of Vista
//   and later stay out.
// - C++ for headers that are C++ only and need another first: ADO's
//   adojet.h and adomd.h use adoint.h's interfaces, textserv.h richedit.h's
//   CHARFORMATW.
// - Types that no header of mingw-w64 declares, as opaque structures:
//   winddi.h names DirectDraw's kernel types of ddrawint.h and d3dnthal.h,
//   which mingw-w64 does not ship; evcoll.h a handle type. Their constants
//   use none of them.
const std::vector<Prerequisite>& prerequisites() {
  static const std::string kDirectDrawKernelTypes =
      "typedef struct _VIDEOMEMORY VIDEOMEMORY;\n"
      "typedef struct _DD_SURFACE_LOCAL DD_SURFACE_LOCAL, *PDD_SURFACE_LOCAL;\n"
      "typedef struct _DD_SURFACECALLBACKS DD_SURFACECALLBACKS;\n"
      "typedef struct _DD_PALETTECALLBACKS DD_PALETTECALLBACKS;\n"
      "typedef struct _DD_HALINFO DD_HALINFO;\n"
      "typedef struct _DD_DIRECTDRAW_GLOBAL DD_DIRECTDRAW_GLOBAL;\n"
      "typedef struct _DD_CALLBACKS DD_CALLBACKS;\n";
  static const std::vector<Prerequisite> table = {
      {"mmreg", {}, {"mmreg.h"}, {"msacm.h"}},
      {"lmcons",
       {},
       {"lmcons.h"},
       {"lmalert.h", "lmat.h", "lmdfs.h", "lmerrlog.h", "lmjoin.h", "lmmsg.h", "lmremutl.h", "lmrepl.h", "lmsvc.h"}},
      {"security", {"SECURITY_WIN32"}, {}, {"sspi.h", "security.h", "secext.h"}},
      {"wininet", {"SECURITY_WIN32"}, {"wininet.h"}, {"winineti.h"}},
      {"ntsecapi", {"SECURITY_WIN32"}, {"sspi.h", "ntsecapi.h"}, {"ntsecpkg.h"}},
      {"wia", {}, {"wia.h"}, {"wiadef.h"}},
      {"sapi", {}, {"sapi.h"}, {"sapi54.h"}},
      {"wsman", {"WSMAN_API_VERSION_1_0"}, {}, {"wsman.h"}},
      {"mpr50", {"MPR50 1"}, {}, {"routprot.h"}},
      {"gdiplus",
       {},
       {"gdiplus.h"},
       {"gdiplus/gdiplustypes.h", "gdiplus/gdipluscolor.h", "gdiplus/gdipluscolormatrix.h",
        "gdiplus/gdipluseffects.h", "gdiplus/gdiplusmetaheader.h"}},
      {"d3d", {}, {"d3d.h"}, {"d3dcaps.h"}},
      {"d3d8", {}, {"d3d8.h"}, {"d3d8caps.h"}},
      {"d3d9", {}, {"d3d9.h"}, {"d3d9caps.h", "dxva2api.h", "evr9.h", "opmapi.h", "dxvahd.h"}},
      {"d3d10", {}, {"d3d10.h"}, {"d3d10shader.h"}},
      {"d3d10_1", {}, {"d3d10_1.h"}, {"d3d10_1shader.h"}},
      {"d3dx9", {}, {"d3dx9.h"}, {"d3dx9anim.h", "d3dx9xof.h"}},
      {"ddrawi", {}, {"ddrawint.h", "ddrawi.h"}, {"d3dhal.h", "ddrawgdi.h"}},
      {"ddraw", {}, {"ddraw.h"}, {"dmemmgr.h"}},
      {"dsound", {}, {"dsound.h"}, {"dsdriver.h"}},
      {"dinput", {}, {"dinput.h"}, {"dinputd.h"}},
      {"dplay8", {}, {"dplay8.h"}, {"dplobby8.h"}},
      {"dmusici", {}, {"dmusici.h"}, {"dmusicf.h", "dmplugin.h"}},
      {"strmif", {}, {"strmif.h"}, {"amvideo.h", "dvdmedia.h"}},
      {"vmr9", {}, {"strmif.h", "d3d9.h"}, {"vmr9.h"}},
      {"hidusage", {}, {"hidusage.h"}, {"hidpi.h"}},
      {"iprtrmib", {}, {"iprtrmib.h"}, {"mgm.h"}},
      {"commctrl", {}, {"commctrl.h"}, {"commoncontrols.h"}},
      {"propsys", {}, {"propsys.h"}, {"identitystore.h"}},
      {"uiautomationcore", {}, {"uiautomationcore.h"}, {"uiautomationcoreapi.h"}},
      {"mfidl", {}, {"mfidl.h"}, {"mfreadwrite.h"}},
      {"mshtml", {}, {"mshtml.h"}, {"dhtmled.h", "mshtmdid.h"}},
      {"mapix", {}, {"mapix.h"}, {"mapihook.h"}},
      {"mapidefs", {}, {"mapidefs.h"}, {"tnef.h", "mapitags.h"}},
      {"winldap", {}, {"winldap.h"}, {"winber.h"}},
      {"sql", {}, {"sql.h"}, {"odbcss.h"}},
      {"dbghelp", {}, {"dbghelp.h"}, {"psdk_inc/_dbg_common.h"}},
      {"usbioctl", {}, {"usb.h", "usbioctl.h"}, {"usbuser.h"}},
      {"ndis630", {"UM_NDIS630"}, {}, {"ntddndis.h"}},
      {"ws03",
       {"_WIN32_WINNT 0x0502", "NTDDI_VERSION 0x05020000"},
       {},
       {"clusapi.h", "dhcpsapi.h", "sdoias.h", "vds.h"}},
      {"winddi", {}, {}, {"winddi.h"}, kDirectDrawKernelTypes},
      {"prntfont", {}, {"winddi.h"}, {"prntfont.h"}, kDirectDrawKernelTypes},
      {"evcoll", {}, {}, {"evcoll.h"}, "typedef struct _EC_OBJECT_ARRAY_PROPERTY *EC_OBJECT_ARRAY_PROPERTY_HANDLE;\n"},
      {"ado", {}, {"adoint.h"}, {"adojet.h", "adomd.h"}, {}, "c++"},
      {"richedit", {}, {"richedit.h"}, {"textserv.h"}, {}, "c++"},
  };
  return table;
}

const std::vector<OlderTarget>& olderTargets() {
  static const std::vector<OlderTarget> table = [] {
    std::vector<OlderTarget> out;
    for (const auto& [tag, winnt] : std::vector<std::pair<const char*, unsigned>>{
             {"WINBLUE", 0x0603}, {"WIN8", 0x0602}, {"WIN7", 0x0601}, {"VISTA", 0x0600},
             {"WS03", 0x0502}, {"WINXP", 0x0501}, {"WIN2K", 0x0500}}) {
      char version[64], ntddi[64], winver[64];
      std::snprintf(version, sizeof version, "_WIN32_WINNT 0x%04X", winnt);
      std::snprintf(winver, sizeof winver, "WINVER 0x%04X", winnt);
      std::snprintf(ntddi, sizeof ntddi, "NTDDI_VERSION 0x%04X0000", winnt);
      out.push_back({tag, {version, winver, ntddi}});
    }
    return out;
  }();
  return table;
}

// OEMRESOURCE lets winuser.h define the system's own bitmaps, icons and
// cursors (OBM_*, OIC_*, OCR_*), which VB programs pass to LoadImage.
std::vector<std::string> preludeDefines(const std::vector<std::string>& own) {
  std::vector<std::string> out = {"OEMRESOURCE"};
  const bool ownVersion = std::any_of(own.begin(), own.end(), [](const std::string& d) { return d.rfind("NTDDI_VERSION ", 0) == 0; });
  if (!ownVersion) {
    char target[32];
    std::snprintf(target, sizeof target, "NTDDI_VERSION 0x%08llX", static_cast<unsigned long long>(kTargetNtddi));
    out.emplace_back(target);
  }
  out.insert(out.end(), own.begin(), own.end());
  return out;
}

const Prerequisite* prerequisiteOf(const std::string& header) {
  for (const auto& p : prerequisites()) {
    if (std::find(p.headers.begin(), p.headers.end(), header) != p.headers.end()) return &p;
  }
  return nullptr;
}

}  // namespace qorvane::tablegen
