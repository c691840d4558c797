; The setup program: the Windows Installer package's Japanese front. It
; asks what to choose (or takes it from its command line), hands that over
; to msiexec as the package's properties and ends with msiexec's exit code.
; It installs nothing itself and writes no entry: Windows Installer
; installs, upgrades, repairs and removes, and keeps the package's own copy
; as its source. Of its own the setup program keeps msiexec's log. What it
; needs of Windows is in its plug-in, NemusuzuSetupFront.dll (src/setupfront).
;
; Built by make-installer.sh, which gives these defines:
;   FACTS        facts.nsh, the product's facts (names, version, codes)
;   MSI          the package to carry, signed first when it is signed
;   PRODUCT_CODE that package's ProductCode
;   INSTALLED_KB what its files take in the install folder
;   PLUGIN_DIR   the folder that holds NemusuzuSetupFront.dll
;   ICON, WELCOME_BITMAP, HEADER_BITMAP   the product's bell, and pictures of it
;   OUTFILE      where the setup program goes
;   SIGN         (optional) a command that signs the file named by its last argument

; ================================================================ attributes

Unicode true
ManifestDPIAware true
; Windows asks for an administrator before it starts; the plug-in checks it
; was given one (a caller without UAC may start us as anyone).
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; No file times in the installer: two builds of the same files are identical.
SetDateSave off
CRCCheck on

!include "${FACTS}"
!include LogicLib.nsh
!include nsDialogs.nsh
!include MUI2.nsh
!addplugindir /x86-unicode "${PLUGIN_DIR}"

Name "${NEMUSUZU_PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "${NEMUSUZU_DEFAULT_INSTALL_FOLDER}"
BrandingText "${NEMUSUZU_COMPANY_NAME}"
ShowInstDetails show

!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
!endif

!define /math NSIS_MAX_STRLEN_LESS_ONE ${NSIS_MAX_STRLEN} - 1
; The package, as the setup program runs it and as its own copy is named.
!define PACKAGE_FILE "${NEMUSUZU_PACKAGE_FILE}"
; The default log, in the folder that the plug-in makes.
!define LOG_FILE "${NEMUSUZU_SETUP_LOG_FILE}"

; What the command line or the wizard chose: "" when nothing was chosen, and
; the package's remembered choice stands.
Var ChosenFolder
Var ChosenDesktop      ; "", 1 or 0; the wizard always leaves 1 or 0
Var ChosenLog          ; /LOG='s file, or ""
Var Refusal            ; why the command line is refused, or ""
Var ShownFolder        ; what the folder page started from
Var DesktopBox
Var Installed          ; none, other (an upgrade), this (a reinstall) or newer
Var Log                ; where msiexec writes its log
Var ExitCode

; ================================================================ pages

!define MUI_ICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_ABORT OnCancel
; Each page, as it shows, gives a button label that does not fit the
; button NSIS made the room it needs (FitButtons).
!define MUI_WELCOMEPAGE_TEXT "$(WELCOME_TEXT)"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FitButtons
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE FolderPagePre
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FitButtons
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPage OptionsPageLeave
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FitButtons
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(FINISH_TEXT)"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FitButtons
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "Japanese"
!if ${LANG_JAPANESE} != ${NEMUSUZU_LANGUAGE_ID}
  !error "the pages' language is not the product's (languageId)"
!endif
!include "messages-ja.nsh"
; The version block, in the language above.
VIProductVersion "${NEMUSUZU_VERSION}"
VIFileVersion "${NEMUSUZU_VERSION}"
VIAddVersionKey /LANG=${NEMUSUZU_LANGUAGE_ID} "ProductName" "${NEMUSUZU_PRODUCT_NAME}"
VIAddVersionKey /LANG=${NEMUSUZU_LANGUAGE_ID} "CompanyName" "${NEMUSUZU_COMPANY_NAME}"
VIAddVersionKey /LANG=${NEMUSUZU_LANGUAGE_ID} "LegalCopyright" "${NEMUSUZU_COPYRIGHT}"
VIAddVersionKey /LANG=${NEMUSUZU_LANGUAGE_ID} "FileDescription" "${NEMUSUZU_PRODUCT_NAME} セットアップ"
VIAddVersionKey /LANG=${NEMUSUZU_LANGUAGE_ID} "FileVersion" "${NEMUSUZU_VERSION}"
VIAddVersionKey /LANG=${NEMUSUZU_LANGUAGE_ID} "ProductVersion" "${NEMUSUZU_VERSION}"

; ================================================================ the command line

; Tells why it stops (a message, unless silent) and ends with that code.
!macro Stop CODE MESSAGE
  MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
  SetErrorLevel ${CODE}
  Quit
!macroend

; The plug-in reads the line once (src/setupfront/SetupCommandLine.h says
; what it takes); a refused line hands nothing over.
Function .onInit
  SetShellVarContext all
  NemusuzuSetupFront::ReadCommandLine
  Pop $Refusal
  Pop $0
  Pop $ChosenFolder
  Pop $ChosenDesktop
  Pop $ChosenLog
  ; First, so that no message waits for an answer that nobody can give.
  ${If} $0 == 1
    SetSilent silent
  ${EndIf}
  NemusuzuSetupFront::IsElevated
  Pop $0
  ${If} $0 != 1
    !insertmacro Stop ${NEMUSUZU_EXIT_ELEVATION_REQUIRED} "$(MSG_NOT_ELEVATED)"
  ${EndIf}
  ${If} $Refusal == long
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$(MSG_LINE_TOO_LONG)"
  ${ElseIf} $Refusal == folder
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$(MSG_BAD_FOLDER_SWITCH)$\r$\n$\r$\n$(MSG_USAGE)"
  ${ElseIf} $Refusal == log
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$(MSG_BAD_LOG_SWITCH)$\r$\n$\r$\n$(MSG_USAGE)"
  ${ElseIf} $Refusal == logfolder
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$(MSG_NO_LOG_FOLDER)"
  ${ElseIf} $Refusal != ""
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$(MSG_UNKNOWN_SWITCH)$\r$\n$\r$\n$(MSG_USAGE)"
  ${EndIf}
  ; Asked of Windows Installer: a newer version is refused here with the
  ; text of the package's launch condition, by the same rule as the
  ; package's Upgrade row (a version above ours in the first three numbers,
  ; of the UpgradeCode).
  Push "${PRODUCT_CODE}"
  NemusuzuSetupFront::InstalledProduct
  Pop $Installed
  Pop $0 ; the newest installed version (the message names ours)
  ${If} $Installed == newer
    !insertmacro Stop ${NEMUSUZU_EXIT_PRODUCT_VERSION} "$(MSG_NEWER_INSTALLED)"
  ${EndIf}
  ${If} $ChosenFolder != ""
    StrCpy $INSTDIR $ChosenFolder
  ${EndIf}
FunctionEnd

Function OnCancel
  SetErrorLevel ${NEMUSUZU_EXIT_USER_EXIT}
FunctionEnd

Function FitButtons
  NemusuzuSetupFront::FitButtons
FunctionEnd

; ================================================================ the pages' functions

; An installed version keeps its folder (the package finds it), so there is
; nothing to choose unless /D= asked for another.
Function FolderPagePre
  ${If} $Installed != none
  ${AndIf} $ChosenFolder == ""
    Abort
  ${EndIf}
  StrCpy $ShownFolder $INSTDIR
FunctionEnd

; The box starts from the switch, else from the choice that the package
; recorded on this machine: what the package will do if the box is left.
Function OptionsPage
  !insertmacro MUI_HEADER_TEXT "$(OPTIONS_TITLE)" "$(OPTIONS_SUBTITLE)"
  ${If} $ChosenDesktop == ""
    NemusuzuSetupFront::RecordedDesktopChoice
    Pop $ChosenDesktop
  ${EndIf}
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 0 100% 12u "$(OPTIONS_DESKTOP)"
  Pop $DesktopBox
  ${If} $ChosenDesktop == 1
    ${NSD_Check} $DesktopBox
  ${EndIf}
  Call FitButtons
  nsDialogs::Show
FunctionEnd

; The box as it was left is handed over, changed or not.
Function OptionsPageLeave
  ${NSD_GetState} $DesktopBox $0
  StrCpy $ChosenDesktop 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $ChosenDesktop 1
  ${EndIf}
FunctionEnd

; A folder as msiexec takes it in quotes: no trailing "\", which it would
; read as an escaped quote.
!define WithoutTrailingBackslash `!insertmacro CallWithoutTrailingBackslash`
!macro CallWithoutTrailingBackslash PATH RESULT
  Push `${PATH}`
  Call WithoutTrailingBackslash
  Pop ${RESULT}
!macroend
Function WithoutTrailingBackslash
  Exch $0
  Push $1
  ${Do}
    StrCpy $1 $0 1 -1
    ${If} $1 != "\"
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 -1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; ================================================================ install

Section "Install"
  ; What the folder page shows as needed: the package's files.
  AddSize ${INSTALLED_KB}
  SetShellVarContext all
  ${IfNot} ${Silent}
  ${AndIf} $INSTDIR != $ShownFolder
  ${AndIf} $ShownFolder != ""
    StrCpy $ChosenFolder $INSTDIR
  ${EndIf}
  ; The log: where the caller said, else in a folder of ours that users
  ; cannot write (SYSTEM's temporary folder is C:\Windows\Temp, which they
  ; can), made by the plug-in with the protected access list. No folder is
  ; made for a /LOG= of the caller's.
  StrCpy $Log $ChosenLog
  ${If} $Log == ""
    Push $APPDATA
    NemusuzuSetupFront::MakeLogFolder
    Pop $0
    ${If} $0 == ""
      !insertmacro Stop ${NEMUSUZU_EXIT_INSTALL_FAILURE} "$(MSG_FOLDER_NOT_OURS)"
    ${EndIf}
    StrCpy $Log "$0\${LOG_FILE}"
  ${EndIf}

  ; What was chosen; the package's remembered choices stand otherwise. The
  ; same version again is a reinstall (a plain /i of it would do nothing and
  ; say 0), which evaluates the desktop component's condition again.
  StrCpy $2 ""
  ${If} $Installed == this
    StrCpy $2 " REINSTALL=ALL REINSTALLMODE=omus"
  ${EndIf}
  ${If} $ChosenFolder != ""
    ${WithoutTrailingBackslash} $ChosenFolder $3
    StrCpy $2 '$2 INSTALLDIR="$3"'
  ${EndIf}
  ${If} $ChosenDesktop != ""
    StrCpy $2 "$2 DESKTOP_SHORTCUT=$ChosenDesktop"
  ${EndIf}
  ; The wizard shows the package's own progress and messages (a refused
  ; folder among them); silent, nothing.
  StrCpy $3 /qb
  ${If} ${Silent}
    StrCpy $3 /qn
  ${EndIf}
  ; Run from where NSIS puts what it carries, its temporary folder, which
  ; goes when the setup program ends: the package keeps its own copy, under
  ; this name, as the source that a repair finds. Made here, not left to
  ; the plug-in's first call to have made it.
  InitPluginsDir
  StrCpy $1 "$PLUGINSDIR\${PACKAGE_FILE}"
  StrCpy $2 '"$SYSDIR\msiexec.exe" /i "$1" $3 /norestart /l*v "$Log"$2'
  ; NSIS cuts a longer text short without a word.
  StrLen $3 $2
  ${If} $3 >= ${NSIS_MAX_STRLEN_LESS_ONE}
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$(MSG_LINE_TOO_LONG)"
  ${EndIf}

  ; Written by its full name, with no SetOutPath: that would make the
  ; temporary folder our current folder, which NSIS cannot then delete as
  ; it ends (it stayed behind, empty).
  ClearErrors
  File "/oname=$1" "${MSI}"
  ${If} ${Errors}
    !insertmacro Stop ${NEMUSUZU_EXIT_INSTALL_FAILURE} "$(MSG_EXTRACT_FAILED)"
  ${EndIf}

  DetailPrint "$(DETAIL_RUNNING)"
  ClearErrors
  ExecWait $2 $ExitCode
  ${If} ${Errors}
    !insertmacro Stop ${NEMUSUZU_EXIT_INSTALL_FAILURE} "$(MSG_NO_MSIEXEC)"
  ${EndIf}
  SetErrorLevel $ExitCode
  ${If} $ExitCode = ${NEMUSUZU_EXIT_SUCCESS_REBOOT_REQUIRED}
  ${OrIf} $ExitCode = ${NEMUSUZU_EXIT_SUCCESS_REBOOT_INITIATED}
    DetailPrint "$(DETAIL_RESTART)"
  ${ElseIf} $ExitCode = ${NEMUSUZU_EXIT_USER_EXIT}
    Quit
  ${ElseIf} $ExitCode <> 0
    !insertmacro Stop $ExitCode "$(MSG_PACKAGE_FAILED)"
  ${EndIf}
SectionEnd
