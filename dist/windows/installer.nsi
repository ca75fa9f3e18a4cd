; The Windows installer (Debian's NSIS): tumblecrag.exe, its README and licences under
; Program Files, a Start-menu entry, and an uninstaller listed in Apps & features.
; makensis -DSTAGE=folder -DOUTFILE=setup.exe -DICON=icon.ico installer.nsi
Unicode true
SetCompressor /SOLID lzma
Name "Tumblecrag"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Tumblecrag"
InstallDirRegKey HKLM "Software\tumblecrag" "InstallDir"
RequestExecutionLevel admin
VIProductVersion "0.0.0.0"
VIAddVersionKey "ProductName" "tumblecrag"
VIAddVersionKey "ProductVersion" "0.0.0"
VIAddVersionKey "FileVersion" "0.0.0"
VIAddVersionKey "FileDescription" "Tumblecrag installer"
VIAddVersionKey "LegalCopyright" "see licences"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tumblecrag"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tumblecrag"
  SetOutPath "$INSTDIR"
  File "${STAGE}\tumblecrag.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\Tumblecrag.lnk" "$INSTDIR\tumblecrag.exe"
  WriteRegStr HKLM "Software\tumblecrag" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tumblecrag"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "0.0.0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tumblecrag.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The player's own files in %APPDATA%\tumblecrag stay: they are the player's.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Tumblecrag.lnk"
  Delete "$INSTDIR\tumblecrag.exe"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\tumblecrag"
SectionEnd
