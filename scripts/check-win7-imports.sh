#!/usr/bin/env bash
# Fails when a Windows program imports anything that Windows 7 SP1 lacks: a
# function added to its DLLs in Windows 8 or later, or a DLL that Windows 7
# does not have. Anything newer must be looked up at run time
# (GetProcAddress) with a way on without it.
# Usage: check-win7-imports.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift

# DLLs that Windows 7 SP1 does not have (the API sets and the universal
# C runtime came later, or only with updates).
missing_dlls='^(API-MS-WIN-.*|EXT-MS-WIN-.*|SHCORE\.DLL|UCRTBASE\.DLL|DCOMP\.DLL|VCRUNTIME140\.DLL|MSVCP140\.DLL|D3D12\.DLL|COMBASE\.DLL|WINDOWS\.STORAGE\.DLL)$'

# Functions of DLLs that Windows 7 has, added in Windows 8, 8.1 or 10.
missing_functions='
AddDllDirectory AdjustWindowRectExForDpi AreDpiAwarenessContextsEqual CopyFile2
CreateFile2 CreateFileMappingFromApp DeleteSynchronizationBarrier DisplayConfigSetDeviceInfo2
EnableMouseInPointer EnableNonClientDpiScaling EnterSynchronizationBarrier GetAwarenessFromDpiAwarenessContext
GetCurrentInputMessageSource GetCurrentPackageFamilyName GetCurrentPackageId GetCurrentThreadStackLimits
GetDialogDpiChangeBehavior GetDisplayAutoRotationPreferences GetDpiAwarenessContextForProcess
GetDpiForMonitor GetDpiForSystem GetDpiForWindow GetDpiFromDpiAwarenessContext GetFirmwareType
GetOverlappedResultEx GetPackageFamilyName GetPointerDevices GetPointerFrameInfo GetPointerInfo
GetPointerType GetProcessDpiAwareness GetProcessInformation GetProcessMitigationPolicy
GetSystemDpiForProcess GetSystemMetricsForDpi GetSystemTimePreciseAsFileTime GetThreadDescription
GetThreadDpiAwarenessContext GetThreadDpiHostingBehavior GetWindowDpiAwarenessContext
GetWindowDpiHostingBehavior InitializeSynchronizationBarrier InitializeTouchInjection InjectTouchInput
IsImmersiveProcess IsMouseInPointerEnabled IsValidDpiAwarenessContext LogicalToPhysicalPointForPerMonitorDPI
MapViewOfFileFromApp OpenThemeDataForDpi PhysicalToLogicalPointForPerMonitorDPI PrefetchVirtualMemory
RegisterPointerInputTarget RegisterTouchHitTestingWindow RemoveDllDirectory SetDefaultDllDirectories
SetDialogDpiChangeBehavior SetDisplayAutoRotationPreferences SetProcessDpiAwareness
SetProcessDpiAwarenessContext SetProcessInformation SetProcessMitigationPolicy SetThreadDescription
SetThreadDpiAwarenessContext SetThreadDpiHostingBehavior SkipPointerFrameMessages SystemParametersInfoForDpi
VirtualAllocFromApp WaitOnAddress WakeByAddressAll WakeByAddressSingle
'

status=0
for exe in "$@"; do
  # "DLL Name: USER32.dll", then one line per function: vma, hint, name.
  imports=$("$objdump" -p "$exe" | awk '
    /DLL Name:/ { dll = toupper($3); print "DLL " dll; next }
    dll != "" && /^\t[0-9a-f]+\t/ { print "FUNCTION " dll " " $3 }
    /^$/ { }')
  [[ -n $imports ]] || { echo "check-win7-imports.sh: no imports read from $exe" >&2; exit 1; }
  found=0
  while read -r kind dll function; do
    if [[ $kind == DLL ]]; then
      if [[ $dll =~ $missing_dlls ]]; then
        echo "$exe imports $dll, which Windows 7 lacks" >&2
        found=1
      fi
    elif [[ " ${missing_functions//$'\n'/ } " == *" $function "* ]]; then
      echo "$exe imports $function from $dll, which Windows 7 lacks" >&2
      found=1
    fi
  done <<<"$imports"
  if ((found)); then
    status=1
  else
    echo "$exe: $(grep -c '^FUNCTION' <<<"$imports") imported functions, none newer than Windows 7"
  fi
done
exit $status
