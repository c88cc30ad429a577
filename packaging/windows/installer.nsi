; The Windows installer of the DC Stelvor Configuration Wizard, made with
; NSIS on Linux by scripts/build-windows.sh:
;   makensis -DVERSION=X.Y.Z -DFILES=install.nsh -DUNFILES=uninstall.nsh -DOUT=setup.exe -DICON=icon.ico
; Installs for the current user without administrator rights; with /AllUsers
; (and administrator rights) for every user of the machine. /S installs
; silently. The install folder goes on the PATH so that stelvor-config runs
; from a command prompt; the wizard is offered in "Open with" for
; TavikEVSEConfig and .cfg files. The uninstaller removes exactly what was
; added: the files by name, the shortcut, the registry keys, the PATH entry.

; With -DSIGN="COMMAND" the uninstaller is signed as it is made (the
; installer itself is signed afterwards by scripts/build-windows.sh).
!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"'
!endif

; A 64-bit installer for 64-bit programs (and one that Wine's 64-bit loader
; runs in the tests).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "DC Stelvor Configuration Wizard"
OutFile "${OUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\DC Stelvor Configuration Wizard"
ShowInstDetails show

!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\StelvorWizard"
!define APP_KEY "Software\Classes\Applications\stelvor-wizard.exe"
!define PROGID "StelvorWizard.Configuration"
!define USER_ENV "Environment"
!define MACHINE_ENV "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "DC Stelvor Configuration Wizard"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "DC Stelvor Configuration Wizard setup"
VIAddVersionKey "CompanyName" "Tavik"

Var AllUsers

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "Admin"
      MessageBox MB_ICONSTOP "Installing for all users needs administrator rights." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\DC Stelvor Configuration Wizard"
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; The PATH, read and written whole: a PATH longer than NSIS strings hold is
; left alone (and said so) rather than cut.
!macro PathRead root key
  ReadRegStr $R0 ${root} "${key}" "Path"
!macroend

Function AddToPath
  ${If} $AllUsers == 1
    !insertmacro PathRead HKLM "${MACHINE_ENV}"
  ${Else}
    !insertmacro PathRead HKCU "${USER_ENV}"
  ${EndIf}
  StrLen $R1 $R0
  ${If} $R1 >= ${NSIS_MAX_STRLEN}
    DetailPrint "PATH is too long to change here; add $INSTDIR to it by hand."
    Return
  ${EndIf}
  ${WordFind} "$R0" "$INSTDIR" "E+1{" $R2
  ${IfNot} ${Errors}
    Return ; already there
  ${EndIf}
  ${If} $R0 == ""
    StrCpy $R0 "$INSTDIR"
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  ${If} $AllUsers == 1
    WriteRegExpandStr HKLM "${MACHINE_ENV}" "Path" "$R0"
  ${Else}
    WriteRegExpandStr HKCU "${USER_ENV}" "Path" "$R0"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Function un.RemoveFromPath
  ${If} $AllUsers == 1
    !insertmacro PathRead HKLM "${MACHINE_ENV}"
  ${Else}
    !insertmacro PathRead HKCU "${USER_ENV}"
  ${EndIf}
  StrLen $R1 $R0
  ${If} $R1 >= ${NSIS_MAX_STRLEN}
    DetailPrint "PATH is too long to change here; remove $INSTDIR from it by hand."
    Return
  ${EndIf}
  ${un.WordReplace} "$R0" ";$INSTDIR" "" "+" $R0
  ${un.WordReplace} "$R0" "$INSTDIR;" "" "+" $R0
  ${If} $R0 == "$INSTDIR"
    StrCpy $R0 ""
  ${EndIf}
  ${If} $AllUsers == 1
    WriteRegExpandStr HKLM "${MACHINE_ENV}" "Path" "$R0"
  ${Else}
    ${If} $R0 == ""
      DeleteRegValue HKCU "${USER_ENV}" "Path"
    ${Else}
      WriteRegExpandStr HKCU "${USER_ENV}" "Path" "$R0"
    ${EndIf}
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\DC Stelvor Configuration Wizard.lnk" "$INSTDIR\stelvor-wizard.exe"

  ; "Open with": the program, the file type, .cfg files and files without
  ; an extension such as TavikEVSEConfig.
  WriteRegStr SHCTX "${APP_KEY}" "FriendlyAppName" "DC Stelvor Configuration Wizard"
  WriteRegStr SHCTX "${APP_KEY}\shell\open\command" "" '"$INSTDIR\stelvor-wizard.exe" "%1"'
  WriteRegStr SHCTX "${APP_KEY}\SupportedTypes" ".cfg" ""
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "DC Stelvor configuration file"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\stelvor-wizard.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\stelvor-wizard.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.cfg\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\.\OpenWithProgids" "${PROGID}" ""

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "DC Stelvor Configuration Wizard"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Tavik"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\stelvor-wizard.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AllUsers" $AllUsers

  Call AddToPath
SectionEnd

Function un.onInit
  ; Installed for all users when the machine's uninstall entry names this
  ; folder.
  StrCpy $AllUsers 0
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    StrCpy $AllUsers 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.RemoveFromPath
  Delete "$SMPROGRAMS\DC Stelvor Configuration Wizard.lnk"
  DeleteRegKey SHCTX "${APP_KEY}"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegValue SHCTX "Software\Classes\.cfg\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.cfg\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.cfg"
  DeleteRegValue SHCTX "Software\Classes\.\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\."
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; Only the files this installer put there, by name: never a whole folder
  ; the user may have chosen.
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
