; The Windows installer, analogie-setup.exe (makensis, from tools/windows/CMakeLists.txt): the
; program for the user who installs it, without administrator rights, into
; %LOCALAPPDATA%\Programs\Analogie, with a Start-menu entry and an uninstaller. /S installs and
; uninstalls silently. The user's data (%LOCALAPPDATA%\Analogie: results, the database, the day
; logs) is another folder, which the uninstaller leaves alone.
;
; Given on the command line (make-installer.sh): BIN (the folder of the files to install), ICON,
; VERSION and OUT.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define NAME "Analogie, czytanie"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Analogie"

Name "${NAME}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\Analogie"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1045 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1045 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "FileDescription" "Instalator programu ${NAME}"
VIAddVersionKey /LANG=1045 "LegalCopyright" "2026 Analogie maintainers"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

; What the program needs beside it, and nothing of the build's tests and tools. The uninstaller
; removes exactly these.
!macro ProgramFiles action
  !insertmacro ${action} "analogie.exe"
  !insertmacro ${action} "analogie-pack.exe"
  !insertmacro ${action} "yvk_Quendilorovex.dll"
  !insertmacro ${action} "yvk_Quendilorovex.dat"
  !insertmacro ${action} "libui.dll"
  !insertmacro ${action} "libui_window.dll"
  !insertmacro ${action} "libhost_server_store.dll"
  !insertmacro ${action} "libhost_pdf_report.dll"
  !insertmacro ${action} "libpq.dll"
  !insertmacro ${action} "libstdc++-6.dll"
  !insertmacro ${action} "libgcc_s_dw2-1.dll"
  !insertmacro ${action} "libwinpthread-1.dll"
  !insertmacro ${action} "analogie.ico"
!macroend
!macro Put name
  File "${BIN}\${name}"
!macroend
!macro Remove name
  Delete "$INSTDIR\${name}"
!macroend

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro ProgramFiles Put
  SetOutPath "$INSTDIR\materials"
  File "${BIN}\materials\yvk_Quendilorovex.dat"
  SetOutPath "$INSTDIR\fonts"
  File "${BIN}\fonts\*.ttf"
  SetOutPath "$INSTDIR"
  ; The program's presence tells it that it is installed: its folder is then not written to.
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\analogie.exe" "" "$INSTDIR\analogie.ico" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\analogie.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  !insertmacro ProgramFiles Remove
  Delete "$INSTDIR\materials\yvk_Quendilorovex.dat"
  RMDir "$INSTDIR\materials"
  Delete "$INSTDIR\fonts\*.ttf"
  RMDir "$INSTDIR\fonts"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: what else is there is not ours to remove.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
