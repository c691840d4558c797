; The setup program: a per-machine install of Nemusuzu.exe, its guide and
; notices, a Start menu shortcut for all users, an optional desktop shortcut
; and the Apps & features entry; upgrades in place, refuses a downgrade.
; Built by make-installer.sh, which gives these defines:
;   VERSION    the version (four numbers), normally NEMUSUZU_FILE_VERSION
;   INFO       a file of !define lines made from resources/VersionInfo.h
;   PROGRAM    the Nemusuzu.exe to install
;   TEXTS      the folder with README-ja.txt and NOTICES.txt
;   ICON       resources/Nemusuzu.ico
;   SITE_HOST  the maker's web host (the About box's)
;   OUTFILE    where the setup program goes
;   SIGN       (optional) a command that signs the file named by its last argument
;
; Exit codes (documented in README.md and README-ja.txt):
;   0 installed; 1 cancelled by the user; 2 failed, nothing changed;
;   3 a newer version is installed, nothing changed;
;   4 a file of the installed version is in use, nothing changed.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; No file times in the installer: two builds of the same files are identical.
SetDateSave off
CRCCheck on
AllowSkipFiles off

!include "${INFO}"
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include nsDialogs.nsh
!include MUI2.nsh

!define SHORTCUT "ねむ鈴.lnk"
!define UNINSTALLER "uninstall.exe"
; The Apps & features entry, in the 32-bit view (a 32-bit installer's own).
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KIRNAVO Nemusuzu"
!define DEFAULT_PARENT "$PROGRAMFILES\KIRNAVO"
!define ERROR_FAILED 2
!define ERROR_NEWER_INSTALLED 3
!define ERROR_IN_USE 4

Name "${NEMUSUZU_PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "${DEFAULT_PARENT}\Nemusuzu"
; An upgrade goes where the installed version is (unless /D= says otherwise).
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
BrandingText "${NEMUSUZU_COMPANY_NAME}"
ShowInstDetails show
ShowUninstDetails show

!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "${NEMUSUZU_PRODUCT_NAME} (バージョン ${VERSION}) をこのコンピューターにインストールします。すべてのユーザーのスタート メニューに「ねむ鈴」を追加します。$\r$\n$\r$\nねむ鈴を実行中の場合は、終了してから続けてください。$\r$\n$\r$\n続けるには [次へ] をクリックしてください。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPage OptionsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${NEMUSUZU_PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${NEMUSUZU_COMPANY_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "${NEMUSUZU_COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${NEMUSUZU_PRODUCT_NAME} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"

Var WantDesktop        ; 1: make the desktop shortcut
Var DesktopBox
Var OldLocation    ; where the installed version is, if any
Var FirstInstall   ; 1: nothing of ours was in the folder

; Every file the installer puts into the folder; the uninstaller's last.
!macro ForEachFile MACRO
  !insertmacro ${MACRO} "Nemusuzu.exe"
  !insertmacro ${MACRO} "README-ja.txt"
  !insertmacro ${MACRO} "NOTICES.txt"
  !insertmacro ${MACRO} "${UNINSTALLER}"
!macroend

Function .onInit
  SetShellVarContext all
  SetRegView 32
  ReadRegStr $0 HKLM "${UNINST_KEY}" "DisplayVersion"
  ReadRegStr $OldLocation HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
    ${VersionCompare} $0 "${VERSION}" $1
    ${If} $1 == 1
      MessageBox MB_OK|MB_ICONSTOP "より新しいバージョン ($0) の ねむ鈴 がインストールされています。$\r$\nこのバージョン (${VERSION}) はインストールできません。何も変更していません。" /SD IDOK
      SetErrorLevel ${ERROR_NEWER_INSTALLED}
      Quit
    ${EndIf}
  ${EndIf}
  ; An upgrade keeps a desktop shortcut that is there; /DESKTOP asks for one.
  StrCpy $WantDesktop 0
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
    StrCpy $WantDesktop 1
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DESKTOP" $1
  ${IfNot} ${Errors}
    StrCpy $WantDesktop 1
  ${EndIf}
FunctionEnd

Function OptionsPage
  !insertmacro MUI_HEADER_TEXT "オプション" "追加の設定を選んでください。"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 0 100% 12u "デスクトップにショートカットを作る(&D)"
  Pop $DesktopBox
  ${If} $WantDesktop == 1
    ${NSD_Check} $DesktopBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function OptionsPageLeave
  ${NSD_GetState} $DesktopBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $WantDesktop 1
  ${Else}
    StrCpy $WantDesktop 0
  ${EndIf}
FunctionEnd

; A file of the installed version that cannot be opened for writing (the
; program still running, for one) stops the install before anything changes.
!macro RefuseIfInUse NAME
  ${If} ${FileExists} "$INSTDIR\${NAME}"
    ClearErrors
    FileOpen $0 "$INSTDIR\${NAME}" a
    ${If} ${Errors}
      StrCpy $R0 "${NAME}"
      Goto in_use
    ${EndIf}
    FileClose $0
  ${EndIf}
!macroend

; The new files are written beside the old ones first, then swapped in by
; renaming, so that a failure at any point leaves the installed version whole.
!macro SwapIn NAME
  Delete "$INSTDIR\${NAME}.old"
  ${If} ${FileExists} "$INSTDIR\${NAME}"
    ClearErrors
    Rename "$INSTDIR\${NAME}" "$INSTDIR\${NAME}.old"
    IfErrors roll_back
  ${EndIf}
  ClearErrors
  Rename "$INSTDIR\${NAME}.new" "$INSTDIR\${NAME}"
  IfErrors roll_back
!macroend
!macro RollBack NAME
  ${If} ${FileExists} "$INSTDIR\${NAME}.old"
    Delete "$INSTDIR\${NAME}"
    Rename "$INSTDIR\${NAME}.old" "$INSTDIR\${NAME}"
  ${ElseIf} $FirstInstall == 1
    Delete "$INSTDIR\${NAME}"
  ${EndIf}
  Delete "$INSTDIR\${NAME}.new"
!macroend
!macro DropNew NAME
  Delete "$INSTDIR\${NAME}.new"
!macroend
!macro DropOld NAME
  Delete "$INSTDIR\${NAME}.old"
!macroend
!macro DeleteFrom DIR NAME
  Delete "${DIR}\${NAME}"
!macroend
!macro DeleteFromOld NAME
  !insertmacro DeleteFrom $OldLocation "${NAME}"
!macroend

Section "Install"
  SetShellVarContext all
  SetRegView 32
  ; The folder is made only after the checks: a refused install leaves none.
  StrCpy $FirstInstall 1
  ${If} ${FileExists} "$INSTDIR\*.*"
    !insertmacro ForEachFile RefuseIfInUse
    ${If} ${FileExists} "$INSTDIR\Nemusuzu.exe"
      StrCpy $FirstInstall 0
    ${EndIf}
  ${EndIf}

  ClearErrors
  CreateDirectory "$INSTDIR"
  IfErrors write_failed
  SetOutPath "$INSTDIR"
  ClearErrors
  File "/oname=Nemusuzu.exe.new" "${PROGRAM}"
  IfErrors write_failed
  File "/oname=README-ja.txt.new" "${TEXTS}\README-ja.txt"
  IfErrors write_failed
  File "/oname=NOTICES.txt.new" "${TEXTS}\NOTICES.txt"
  IfErrors write_failed
  WriteUninstaller "$INSTDIR\${UNINSTALLER}.new"
  IfErrors write_failed
  !insertmacro ForEachFile SwapIn
  !insertmacro ForEachFile DropOld

  ; An upgrade into another folder takes the old folder's files away.
  ${If} $OldLocation != ""
  ${AndIf} $OldLocation != $INSTDIR
  ${AndIf} ${FileExists} "$OldLocation\Nemusuzu.exe"
    !insertmacro ForEachFile DeleteFromOld
    RMDir "$OldLocation"
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\Nemusuzu.exe" "" "$INSTDIR\Nemusuzu.exe" 0
  ${If} $WantDesktop == 1
    CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\Nemusuzu.exe" "" "$INSTDIR\Nemusuzu.exe" 0
  ${Else}
    Delete "$DESKTOP\${SHORTCUT}"
  ${EndIf}

  ; The entry is rewritten whole, so an upgrade leaves exactly one, current.
  DeleteRegKey HKLM "${UNINST_KEY}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${NEMUSUZU_PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${NEMUSUZU_COMPANY_NAME}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Nemusuzu.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINST_KEY}" "URLInfoAbout" "https://${SITE_HOST}/"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  Return

in_use:
  MessageBox MB_OK|MB_ICONSTOP "ねむ鈴 のファイル ($R0) が使用中のため、インストールを中止しました。何も変更していません。$\r$\nねむ鈴 を終了してから、もう一度実行してください。" /SD IDOK
  SetErrorLevel ${ERROR_IN_USE}
  Quit

roll_back:
  !insertmacro ForEachFile RollBack
write_failed:
  !insertmacro ForEachFile DropNew
  RMDir "$INSTDIR"
  ${If} $INSTDIR == "${DEFAULT_PARENT}\Nemusuzu"
    RMDir "${DEFAULT_PARENT}"
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "ファイルを書き込めなかったため、インストールを中止しました。インストール済みのねむ鈴はそのまま残っています。$\r$\n($INSTDIR)" /SD IDOK
  SetErrorLevel ${ERROR_FAILED}
  Quit
SectionEnd

!macro un.RefuseIfInUse NAME
  ${If} ${FileExists} "$INSTDIR\${NAME}"
    ClearErrors
    FileOpen $0 "$INSTDIR\${NAME}" a
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "ねむ鈴 のファイル (${NAME}) が使用中のため、アンインストールを中止しました。何も変更していません。$\r$\nねむ鈴 を終了してから、もう一度実行してください。" /SD IDOK
      SetErrorLevel ${ERROR_IN_USE}
      Quit
    ${EndIf}
    FileClose $0
  ${EndIf}
!macroend
!macro un.DeleteHere NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section "Uninstall"
  SetShellVarContext all
  SetRegView 32
  !insertmacro un.RefuseIfInUse "Nemusuzu.exe"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  DeleteRegKey HKLM "${UNINST_KEY}"
  !insertmacro ForEachFile un.DeleteHere
  RMDir "$INSTDIR"
  ; The maker's folder only when the installer made it (the default place).
  ${If} $INSTDIR == "${DEFAULT_PARENT}\Nemusuzu"
    RMDir "${DEFAULT_PARENT}"
  ${EndIf}
SectionEnd
