; The Windows installer: quorvan.exe with its README and LICENSE, a Start
; menu entry and an uninstaller.  Made by tools/ci_checks.sh windows:
;   makensis -DVERSION=1.0.0 -DSOURCE=<tree> -DPROGRAM=<quorvan.exe> -DOUTFILE=<setup.exe> quorvan.nsi
Unicode true
; A 64-bit installer for the 64-bit program (and for a 64-bit-only wine).
Target amd64-unicode
Name "quorvan ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\quorvan"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "quorvan"
  SetOutPath "$INSTDIR"
  File "${PROGRAM}"
  File "/oname=README.md" "${SOURCE}/README.md"
  File "/oname=LICENSE.txt" "${SOURCE}/LICENSE"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\quorvan"
  CreateShortcut "$SMPROGRAMS\quorvan\quorvan.lnk" "$INSTDIR\quorvan.exe"
  CreateShortcut "$SMPROGRAMS\quorvan\Uninstall quorvan.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\quorvan" "DisplayName" "quorvan"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\quorvan" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\quorvan" "UninstallString" '"$INSTDIR\uninstall.exe"'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\quorvan\quorvan.lnk"
  Delete "$SMPROGRAMS\quorvan\Uninstall quorvan.lnk"
  RMDir "$SMPROGRAMS\quorvan"
  Delete "$INSTDIR\quorvan.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\quorvan"
SectionEnd
