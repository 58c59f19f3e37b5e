; The Windows installer of Qorvane (makensis, 64-bit, Unicode).
;   makensis -DVERSION=1.0 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> qorvane.nsi
; Installs for all users into Program Files, with a Start-menu shortcut and
; an uninstaller that takes every file, the shortcut, the folder and the
; uninstall entry away again. It speaks Chinese, as the program does, on a
; Chinese system, and English on any other.
Unicode true
!include LogicLib.nsh
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "Qorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define PUBLISHER "The Qorvane developers"

; English first: NSIS takes the first language for a system whose own it
; does not carry.
LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
RequestExecutionLevel admin
ManifestDPIAware true

LicenseData "${STAGE}\LICENSE.txt"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\qorvane.exe"
  File "${STAGE}\qorvane-lookup.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\COPYRIGHT.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\qorvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\qorvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Every Chinese system in Chinese: Taiwan, Hong Kong, Macao and Singapore
; too, whose own language NSIS would otherwise miss.
Function .onInit
  ${Switch} $LANGUAGE
    ${Case} 1028
    ${Case} 3076
    ${Case} 4100
    ${Case} 5124
      StrCpy $LANGUAGE 2052
      ${Break}
  ${EndSwitch}
FunctionEnd

Function un.onInit
  ${Switch} $LANGUAGE
    ${Case} 1028
    ${Case} 3076
    ${Case} 4100
    ${Case} 5124
      StrCpy $LANGUAGE 2052
      ${Break}
  ${EndSwitch}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "$INSTDIR\qorvane.exe"
  Delete "$INSTDIR\qorvane-lookup.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\COPYRIGHT.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
