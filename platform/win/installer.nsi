; Zintrel's Windows installer, built by makensis from the build tree:
;   makensis -DVERSION=x.y.z -DEXE=path\zintrel.exe -DLICENSE=path -DOUTFILE=path installer.nsi
; A per-user install (no administrator rights): the program under
; %LOCALAPPDATA%\Programs\Zintrel, a Start-menu shortcut, an entry in Apps &
; features, and on request a shortcut in Startup that starts Zintrel hidden.
; Silent: /S; /AUTOSTART also picks the Startup shortcut.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "FileFunc.nsh"
!include "Sections.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zintrel"

Name "Zintrel"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zintrel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Zintrel"
VIAddVersionKey "FileDescription" "Zintrel installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Zintrel"
VIAddVersionKey "LegalCopyright" "See LICENSE.txt"

Page license
Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LicenseData "${LICENSE}"

Section "Zintrel" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=zintrel.exe" "${EXE}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Zintrel.lnk" "$INSTDIR\zintrel.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zintrel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zintrel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zintrel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start Zintrel hidden when I log in" SecStartup
  SetShellVarContext current
  CreateShortcut "$SMSTARTUP\Zintrel.lnk" "$INSTDIR\zintrel.exe" "-AutoStartAndHide"
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ; (a label: the macro below is several instructions)
  IfErrors no_autostart
  !insertmacro SelectSection ${SecStartup}
  no_autostart:
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  ; A running Zintrel keeps its file: ask it to end first.
  ExecWait 'taskkill /IM zintrel.exe'
  Delete "$SMSTARTUP\Zintrel.lnk"
  Delete "$SMPROGRAMS\Zintrel.lnk"
  Delete "$INSTDIR\zintrel.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
