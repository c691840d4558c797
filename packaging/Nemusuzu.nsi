; The setup program: a per-machine install of Nemusuzu.exe, its guide and
; notices, a Start menu shortcut for all users, an optional desktop shortcut
; and the Apps & features entry; upgrades in place, refuses a downgrade.
; Built by make-installer.sh, which gives these defines:
;   VERSION    the version (four numbers), normally the product facts' one
;   INFO       the product facts as !define lines (facts.nsh, generated from product/facts.json)
;   FILES      a file defining ForEachFile, made from the installed files of the facts
;   PROGRAM    the Nemusuzu.exe to install
;   TEXTS      the folder with README-ja.txt and NOTICES.txt
;   ICON       resources/Nemusuzu.ico
;   WELCOME_BITMAP, HEADER_BITMAP   the wizard's pictures, drawn from the icon
;   SITE_HOST  the maker's web host (the About box's)
;   MSI_UPGRADE_CODE   the Windows Installer package's UpgradeCode (make-msi-tables.py)
;   OUTFILE    where the setup program goes
;   SIGN       (optional) a command that signs the file named by its last argument
;
; What it never does: write over or delete a file that is not ours, act on
; a folder other than the one named, or end with 0 when it did not install.
; A folder is "ours" when it holds Nemusuzu.exe and uninstall.exe; "the
; recorded install" is the entry's InstallLocation when that folder is ours.
; Two names are the same folder when the file system says so (a file made
; through one is seen through the other), however they are spelt.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; No file times in the installer: two builds of the same files are identical.
SetDateSave off
CRCCheck on
AllowSkipFiles off

!include "${INFO}"
!include "${FILES}"
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include MUI2.nsh

; Exit codes (documented in README.md and README-ja.txt).
!define EXIT_INSTALLED 0
!define EXIT_CANCELLED 1         ; set by the engine when the user cancels
!define EXIT_WRITE_FAILED 2      ; a file could not be written; the install is as it was
!define EXIT_NEWER_INSTALLED 3
!define EXIT_IN_USE 4
!define EXIT_FOLDER_REFUSED 5    ; a bad /D=, a folder with files not ours, an uninstaller not in the install
!define EXIT_BUSY 6              ; another setup program or uninstaller is running
!define EXIT_OTHER_INSTALLER 7   ; the Windows Installer package's product is installed

; Why a step stopped ($Status; "" while all is well).
!define STATUS_BAD_FOLDER bad_folder
!define STATUS_FOREIGN_FILES foreign_files
!define STATUS_IN_USE in_use
!define STATUS_WRITE_FAILED write_failed
!define STATUS_NEWER_INSTALLED newer_installed
!define STATUS_BUSY busy
!define STATUS_NOT_THE_INSTALL not_the_install
!define STATUS_OTHER_INSTALLER other_installer

!define SHORTCUT "ねむ鈴.lnk"
!define PROGRAM_FILE "Nemusuzu.exe"
!define UNINSTALLER "uninstall.exe"
; The Apps & features entry, in the 32-bit view (a 32-bit installer's own).
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KIRNAVO Nemusuzu"
; How many folders the install made: its own, and that many parents less one.
!define FOLDERS_MADE_VALUE "FoldersMade"
!define DEFAULT_PARENT "$PROGRAMFILES\KIRNAVO"
; One setup program or uninstaller at a time, machine-wide. A silent one
; waits this long for the other to end (an install takes seconds).
!define SETUP_MUTEX "Global\KIRNAVO-Nemusuzu-Setup"
!define BUSY_WAIT_MS 120000
!define WAIT_OBJECT_0 0
!define WAIT_ABANDONED 128
!define DRIVE_NO_ROOT_DIR 1

Name "${NEMUSUZU_PRODUCT_NAME}"
OutFile "${OUTFILE}"
; .onInit chooses: /D=, else the recorded install, else this.
InstallDir "${DEFAULT_PARENT}\Nemusuzu"
BrandingText "${NEMUSUZU_COMPANY_NAME}"
ShowInstDetails show
ShowUninstDetails show

!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

; Scratch registers: $0 to $4 belong to whichever function runs; values that
; live longer are in the named variables.
Var Status           ; "" or a STATUS_*
Var Path             ; a function's folder, in and out
Var Other            ; the second folder of SameFolder
Var Answer           ; a yes/no function's answer: 1 or 0
Var Count            ; RemoveMadeFolders' number of levels
Var Rest             ; NextToken's words still to read
Var Token            ; NextToken's word
Var VersionHigh      ; ReadVersion's result: the first two numbers ...
Var VersionLow       ; ... and the last two, 16 bits each
Var OwnVersionHigh   ; this setup program's version, read the same way
Var OwnVersionLow
Var InUseFile        ; the name of our file found in use (or, for a foreign folder, present)
Var GivenFolder      ; /D='s folder, as given, then as the file system names it
Var HasGivenFolder   ; 1: /D= was given
Var RecordedLocation ; the recorded install's folder, "" if none is valid
Var RecordedVersion
Var RecordedMade     ; how many folders the recorded install made
Var Moving           ; 1: the install moves out of the recorded folder
Var Made             ; how many folders this install makes (or keeps from the recorded one)
Var WantDesktop      ; 1: make the desktop shortcut
Var DesktopBox

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "$(WELCOME_TEXT)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPage OptionsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"
!include "messages-ja.nsh"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${NEMUSUZU_PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${NEMUSUZU_COMPANY_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "${NEMUSUZU_COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${NEMUSUZU_PRODUCT_NAME} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"

; LogicLib tests: ${IsFolder} PATH, ${IsFile} PATH.
!macro _IsFolder _a _b _t _f
  IfFileExists `${_b}\*.*` `${_t}` `${_f}`
!macroend
!define IsFolder `"" IsFolder`
!macro _IsFile _a _b _t _f
  IfFileExists `${_b}\*.*` `${_f}` 0
  IfFileExists `${_b}` `${_t}` `${_f}`
!macroend
!define IsFile `"" IsFile`

; For ForEachFile: the first of our files in $Path that exists but cannot be
; opened for writing (the program still running, for one), into $InUseFile.
!macro FindInUse NAME FROM
  ${If} $InUseFile == ""
  ${AndIf} ${IsFile} "$Path\${NAME}"
    ClearErrors
    FileOpen $0 "$Path\${NAME}" a
    ${If} ${Errors}
      StrCpy $InUseFile "${NAME}"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
!macroend

; For ForEachFile: the first of our names (or their staging names) that is
; in $Path, into $InUseFile.
!macro FindOurName NAME FROM
  ${If} $InUseFile == ""
    ${If} ${FileExists} "$Path\${NAME}"
    ${OrIf} ${FileExists} "$Path\${NAME}.new"
    ${OrIf} ${FileExists} "$Path\${NAME}.old"
      StrCpy $InUseFile "${NAME}"
    ${EndIf}
  ${EndIf}
!macroend

!macro DeleteOurFile NAME FROM
  Delete "$Path\${NAME}"
!macroend

; The functions that the setup program and the uninstaller both use, once
; for each (an uninstaller's functions are named un.*).
!macro SharedFunctions UN

; $Path as the file system names it: full, long names, no trailing "\"
; (a drive's root keeps it).
Function ${UN}Normalize
  Push $Path
  System::Call 'kernel32::GetFullPathNameW(w s, i ${NSIS_MAX_STRLEN}, w .r0, p 0) i .r1'
  ${If} $1 > 0
  ${AndIf} $1 < ${NSIS_MAX_STRLEN}
    StrCpy $Path $0
  ${EndIf}
  Push $Path
  System::Call 'kernel32::GetLongPathNameW(w s, w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 > 0
  ${AndIf} $1 < ${NSIS_MAX_STRLEN}
    StrCpy $Path $0
  ${EndIf}
  StrCpy $0 $Path "" -1
  StrLen $1 $Path
  ${If} $0 == "\"
  ${AndIf} $1 > 3
    StrCpy $Path $Path -1
  ${EndIf}
FunctionEnd

; Whether $Path may be an install folder: an absolute path on a drive that
; exists, not the drive's root, not a file, not in the Windows folder.
; $Path comes back normalised; $Status is STATUS_BAD_FOLDER if not.
Function ${UN}CheckFolderRules
  StrCpy $Status ""
  StrCpy $0 $Path 1 1
  StrCpy $1 $Path 1 2
  ${If} $1 == "/"
    StrCpy $1 "\"
  ${EndIf}
  ${If} $0 != ":"
  ${OrIf} $1 != "\"
    StrCpy $Status ${STATUS_BAD_FOLDER}
    Return
  ${EndIf}
  StrLen $2 $Path
  StrCpy $3 0
  ${While} $3 < $2
    StrCpy $0 $Path 1 $3
    ${If} $0 == '"'
    ${OrIf} $0 == "*"
    ${OrIf} $0 == "?"
    ${OrIf} $0 == "<"
    ${OrIf} $0 == ">"
    ${OrIf} $0 == "|"
      StrCpy $Status ${STATUS_BAD_FOLDER}
    ${ElseIf} $0 == ":"
    ${AndIf} $3 != 1
      StrCpy $Status ${STATUS_BAD_FOLDER}
    ${EndIf}
    IntOp $3 $3 + 1
  ${EndWhile}
  ${If} $Status != ""
    Return
  ${EndIf}
  StrCpy $0 $Path 2
  Push "$0\"
  System::Call 'kernel32::GetDriveTypeW(w s) i .r1'
  ${If} $1 <= ${DRIVE_NO_ROOT_DIR}
    StrCpy $Status ${STATUS_BAD_FOLDER}
    Return
  ${EndIf}
  Call ${UN}Normalize
  StrLen $2 $Path
  ${If} $2 <= 3
  ${OrIf} ${IsFile} $Path
    StrCpy $Status ${STATUS_BAD_FOLDER}
    Return
  ${EndIf}
  StrCpy $4 $Path
  StrCpy $Path $WINDIR
  Call ${UN}Normalize
  StrLen $1 $Path
  StrCpy $0 $4 $1
  StrCpy $3 $4 1 $1
  ${If} $0 == $Path
    ${If} $3 == ""
    ${OrIf} $3 == "\"
      StrCpy $Status ${STATUS_BAD_FOLDER}
    ${EndIf}
  ${EndIf}
  StrCpy $Path $4
FunctionEnd

; $Answer: 1 if $Path holds our program and our uninstaller.
Function ${UN}IsOurs
  StrCpy $Answer 0
  ${If} ${IsFile} "$Path\${PROGRAM_FILE}"
  ${AndIf} ${IsFile} "$Path\${UNINSTALLER}"
    StrCpy $Answer 1
  ${EndIf}
FunctionEnd

; $Answer: 1 if $Path and $Other are one folder: a file made in $Path is
; looked for through $Other. A folder that cannot be written is compared by
; its normalised name.
Function ${UN}SameFolder
  StrCpy $Answer 0
  ${IfNot} ${IsFolder} $Path
  ${OrIfNot} ${IsFolder} $Other
    Return
  ${EndIf}
  System::Call 'kernel32::GetCurrentProcessId() i .r0'
  StrCpy $1 "~nemusuzu-setup-$0.tmp"
  ${If} ${FileExists} "$Path\$1"
  ${OrIf} ${FileExists} "$Other\$1"
    Return
  ${EndIf}
  ClearErrors
  FileOpen $2 "$Path\$1" w
  ${If} ${Errors}
    ${If} $Path == $Other
      StrCpy $Answer 1
    ${EndIf}
    Return
  ${EndIf}
  FileClose $2
  ${If} ${FileExists} "$Other\$1"
    StrCpy $Answer 1
  ${EndIf}
  Delete "$Path\$1"
FunctionEnd

; The entry: $RecordedVersion, and $RecordedLocation (normalised) with
; $RecordedMade when the folder it names is ours; "" otherwise.
Function ${UN}ReadRecordedInstall
  StrCpy $RecordedLocation ""
  ReadRegStr $RecordedVersion HKLM "${UNINST_KEY}" "DisplayVersion"
  ReadRegStr $Path HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $Path != ""
    Call ${UN}CheckFolderRules
    ${If} $Status == ""
      Call ${UN}IsOurs
      ${If} $Answer == 1
        StrCpy $RecordedLocation $Path
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $Status ""
  ClearErrors
  ReadRegDWORD $RecordedMade HKLM "${UNINST_KEY}" "${FOLDERS_MADE_VALUE}"
  ${If} ${Errors}
    ; Written by a setup program that did not record it: the folders that
    ; one's uninstaller removed (its own, and KIRNAVO in the default place).
    StrCpy $RecordedMade 1
    StrCpy $0 $RecordedLocation
    StrCpy $Path "${DEFAULT_PARENT}\Nemusuzu"
    Call ${UN}Normalize
    ${If} $0 == $Path
      StrCpy $RecordedMade 2
    ${EndIf}
  ${EndIf}
FunctionEnd

; $InUseFile: the first of our files in $Path that is in use, or "".
Function ${UN}FindFileInUse
  StrCpy $InUseFile ""
  !insertmacro ForEachFile FindInUse
FunctionEnd

; Removes $Path and then its parents, $Count folders in all, each only if
; it is empty.
Function ${UN}RemoveMadeFolders
  ${While} $Count > 0
    RMDir $Path
    ${GetParent} $Path $Path
    IntOp $Count $Count - 1
  ${EndWhile}
FunctionEnd

; Waits for (or, with a window, at once gives up on) the other setup
; program or uninstaller; $Status is STATUS_BUSY if it is still running.
Function ${UN}TakeSetupMutex
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${SETUP_MUTEX}") p .r0'
  ${If} $0 == 0
    Return
  ${EndIf}
  StrCpy $1 ${BUSY_WAIT_MS}
  ${IfNot} ${Silent}
    StrCpy $1 0
  ${EndIf}
  System::Call 'kernel32::WaitForSingleObject(p r0, i r1) i .r2'
  ${If} $2 != ${WAIT_OBJECT_0}
  ${AndIf} $2 != ${WAIT_ABANDONED}
    StrCpy $Status ${STATUS_BUSY}
  ${EndIf}
FunctionEnd

; Tells why $Status stopped the run (a message, unless silent), and ends it
; with that exit code.
Function ${UN}Stop
  ${Switch} $Status
    ${Case} ${STATUS_BAD_FOLDER}
      MessageBox MB_OK|MB_ICONSTOP "$(MSG_BAD_FOLDER)" /SD IDOK
      SetErrorLevel ${EXIT_FOLDER_REFUSED}
      ${Break}
    ${Case} ${STATUS_FOREIGN_FILES}
      MessageBox MB_OK|MB_ICONSTOP "$(MSG_FOREIGN_FILES)" /SD IDOK
      SetErrorLevel ${EXIT_FOLDER_REFUSED}
      ${Break}
    ${Case} ${STATUS_NOT_THE_INSTALL}
      MessageBox MB_OK|MB_ICONSTOP "$(UN_MSG_NOT_THE_INSTALL)" /SD IDOK
      SetErrorLevel ${EXIT_FOLDER_REFUSED}
      ${Break}
    ${Case} ${STATUS_NEWER_INSTALLED}
      MessageBox MB_OK|MB_ICONSTOP "$(MSG_NEWER_INSTALLED)" /SD IDOK
      SetErrorLevel ${EXIT_NEWER_INSTALLED}
      ${Break}
    ${Case} ${STATUS_IN_USE}
      !if "${UN}" == "un."
        MessageBox MB_OK|MB_ICONSTOP "$(UN_MSG_IN_USE)" /SD IDOK
      !else
        MessageBox MB_OK|MB_ICONSTOP "$(MSG_IN_USE)" /SD IDOK
      !endif
      SetErrorLevel ${EXIT_IN_USE}
      ${Break}
    ${Case} ${STATUS_BUSY}
      MessageBox MB_OK|MB_ICONSTOP "$(MSG_BUSY)" /SD IDOK
      SetErrorLevel ${EXIT_BUSY}
      ${Break}
    ${Case} ${STATUS_OTHER_INSTALLER}
      MessageBox MB_OK|MB_ICONSTOP "$(MSG_OTHER_INSTALLER)" /SD IDOK
      SetErrorLevel ${EXIT_OTHER_INSTALLER}
      ${Break}
    ${Default}
      MessageBox MB_OK|MB_ICONSTOP "$(MSG_WRITE_FAILED)" /SD IDOK
      SetErrorLevel ${EXIT_WRITE_FAILED}
      ${Break}
  ${EndSwitch}
  Quit
FunctionEnd

!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; ---------------------------------------------------------------- switches

; $Token: the first word of $Rest; $Rest: the words after it.
Function NextToken
  ${Do}
    StrCpy $0 $Rest 1
    ${If} $0 != " "
      ${ExitDo}
    ${EndIf}
    StrCpy $Rest $Rest "" 1
  ${Loop}
  StrCpy $Token ""
  ${Do}
    StrCpy $0 $Rest 1
    ${If} $0 == " "
    ${OrIf} $0 == ""
      ${ExitDo}
    ${EndIf}
    StrCpy $Token "$Token$0"
    StrCpy $Rest $Rest "" 1
  ${Loop}
FunctionEnd

; /S or /s: silent. /DESKTOP (any case, exactly): the desktop shortcut.
; /D=FOLDER, last: $GivenFolder. A /D= folder that goes on with " /S",
; " /DESKTOP" or " /D=" is refused (STATUS_BAD_FOLDER): it is a switch put
; after /D=, not part of a name. A /S there still means silent.
Function ReadSwitches
  ${GetParameters} $Rest   ; the engine cuts /D= off this line
  ${Do}
    Call NextToken
    ${If} $Token == ""
      ${ExitDo}
    ${ElseIf} $Token == "/S"
      SetSilent silent
    ${ElseIf} $Token == "/DESKTOP"
      StrCpy $WantDesktop 1
    ${EndIf}
  ${Loop}

  ; /D= from the process's own command line: the first " /D=" after the
  ; program's name, with the rest of the line.
  System::Call 'kernel32::GetCommandLineW() w .r1'
  StrLen $2 $1
  StrCpy $3 0
  StrCpy $0 $1 1
  ${If} $0 == '"'
    StrCpy $3 1
    ${Do}
      StrCpy $0 $1 1 $3
      IntOp $3 $3 + 1
      ${If} $0 == '"'
      ${OrIf} $3 >= $2
        ${ExitDo}
      ${EndIf}
    ${Loop}
  ${EndIf}
  StrCpy $HasGivenFolder 0
  StrCpy $GivenFolder ""
  ${While} $3 < $2
    StrCpy $0 $1 4 $3
    ${If} $0 S== " /D="
      IntOp $3 $3 + 4
      StrCpy $GivenFolder $1 "" $3
      StrCpy $HasGivenFolder 1
      ${ExitWhile}
    ${EndIf}
    IntOp $3 $3 + 1
  ${EndWhile}
  ${If} $HasGivenFolder == 0
    Return
  ${EndIf}
  ${Do}
    StrCpy $0 $GivenFolder 1 -1
    ${If} $0 != " "
      ${ExitDo}
    ${EndIf}
    StrCpy $GivenFolder $GivenFolder -1
  ${Loop}

  StrCpy $Rest $GivenFolder
  Call NextToken
  ${Do}
    Call NextToken
    ${If} $Token == ""
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $Token 3
    ${If} $Token == "/S"
      SetSilent silent
      StrCpy $Status ${STATUS_BAD_FOLDER}
    ${ElseIf} $Token == "/DESKTOP"
    ${OrIf} $0 == "/D="
      StrCpy $Status ${STATUS_BAD_FOLDER}
    ${EndIf}
  ${Loop}
  ${If} $Status == ""
    StrCpy $Path $GivenFolder
    Call CheckFolderRules
    StrCpy $GivenFolder $Path
  ${EndIf}
FunctionEnd

; ---------------------------------------------------------------- versions

; $Path "a.b.c.d", four whole numbers of 0 to 65535: $Answer 1 with
; $VersionHigh and $VersionLow. Anything else: $Answer 0.
Function ReadVersion
  StrCpy $Answer 0
  StrCpy $VersionHigh 0
  StrCpy $VersionLow 0
  StrLen $4 $Path
  StrCpy $3 0     ; where in $Path
  StrCpy $2 0     ; numbers read
  StrCpy $1 ""    ; the digits of this number
  ${Do}
    StrCpy $0 $Path 1 $3
    ${If} $0 == "."
    ${OrIf} $3 >= $4
      StrLen $0 $1
      ${If} $0 < 1
      ${OrIf} $0 > 5
      ${OrIf} $2 >= 4
        Return
      ${EndIf}
      ; One digit at a time: IntOp would read a leading 0 as octal.
      StrCpy $0 0
      ${Do}
        StrCpy $Token $1 1
        ${If} $Token == ""
          ${ExitDo}
        ${EndIf}
        IntOp $0 $0 * 10
        IntOp $0 $0 + $Token
        StrCpy $1 $1 "" 1
      ${Loop}
      ${If} $0 > 65535
        Return
      ${EndIf}
      ${If} $2 < 2
        IntOp $VersionHigh $VersionHigh << 16
        IntOp $VersionHigh $VersionHigh | $0
      ${Else}
        IntOp $VersionLow $VersionLow << 16
        IntOp $VersionLow $VersionLow | $0
      ${EndIf}
      IntOp $2 $2 + 1
      ${If} $3 >= $4
        ${ExitDo}
      ${EndIf}
    ${Else}
      IntOp $Token $0 + 0
      ${If} $Token != $0
        Return
      ${EndIf}
      StrCpy $1 "$1$0"
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
  ${If} $2 == 4
    StrCpy $Answer 1
  ${EndIf}
FunctionEnd

; $Status STATUS_NEWER_INSTALLED if the recorded version is readable and
; above this one. An unreadable one is installed over.
Function CheckVersion
  StrCpy $Path "${VERSION}"
  Call ReadVersion
  StrCpy $OwnVersionHigh $VersionHigh
  StrCpy $OwnVersionLow $VersionLow
  StrCpy $Path $RecordedVersion
  Call ReadVersion
  ${If} $Answer != 1
    Return
  ${EndIf}
  ${If} $VersionHigh U> $OwnVersionHigh
    StrCpy $Status ${STATUS_NEWER_INSTALLED}
  ${ElseIf} $VersionHigh == $OwnVersionHigh
  ${AndIf} $VersionLow U> $OwnVersionLow
    StrCpy $Status ${STATUS_NEWER_INSTALLED}
  ${EndIf}
FunctionEnd

; $Status STATUS_OTHER_INSTALLER if Windows Installer knows a product of the
; package's UpgradeCode (any version, for the machine or a user). Asked
; through msi.dll rather than read from the registry: where and how the
; codes are kept is Windows Installer's own affair. msi.dll is named by its
; full path, so no copy beside the setup program is ever loaded.
Function CheckPackageInstalled
  System::Call '$SYSDIR\msi.dll::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r1) i .r0'
  ${If} $0 == 0
    StrCpy $Status ${STATUS_OTHER_INSTALLER}
  ${EndIf}
FunctionEnd

; ---------------------------------------------------------------- pages

Function .onInit
  SetShellVarContext all
  SetRegView 32
  StrCpy $Status ""
  StrCpy $WantDesktop 0
  Call ReadSwitches
  ${If} $Status != ""
    Call Stop
  ${EndIf}
  Call TakeSetupMutex
  ${If} $Status != ""
    Call Stop
  ${EndIf}
  Call CheckPackageInstalled
  ${If} $Status != ""
    Call Stop
  ${EndIf}
  Call ReadRecordedInstall
  ${If} $RecordedLocation != ""
    Call CheckVersion
    ${If} $Status != ""
      Call Stop
    ${EndIf}
  ${EndIf}
  ${If} $HasGivenFolder == 1
    StrCpy $INSTDIR $GivenFolder
  ${ElseIf} $RecordedLocation != ""
    StrCpy $INSTDIR $RecordedLocation
  ${EndIf}
  ; An upgrade keeps a desktop shortcut that is there.
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
    StrCpy $WantDesktop 1
  ${EndIf}
FunctionEnd

; The directory page offers Next only for a folder that passes the rules.
Function .onVerifyInstDir
  StrCpy $Path $INSTDIR
  Call CheckFolderRules
  ${If} $Status != ""
    StrCpy $Status ""
    Abort
  ${EndIf}
FunctionEnd

Function OptionsPage
  !insertmacro MUI_HEADER_TEXT "$(OPTIONS_TITLE)" "$(OPTIONS_SUBTITLE)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 0 100% 12u "$(OPTIONS_DESKTOP)"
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

; ---------------------------------------------------------------- install steps

; Which folder the install goes to and what is there: the recorded install
; (however $INSTDIR spells it; then $INSTDIR becomes the recorded name), a
; stale install of ours, an empty or other folder, or one that holds files
; with our names that are not ours (STATUS_FOREIGN_FILES).
Function ChooseFolder
  StrCpy $GivenFolder $INSTDIR
  StrCpy $Path $INSTDIR
  Call CheckFolderRules
  ${If} $Status != ""
    Return
  ${EndIf}
  StrCpy $INSTDIR $Path
  StrCpy $Moving 0
  ${If} $RecordedLocation != ""
    StrCpy $Other $RecordedLocation
    Call SameFolder
    ${If} $Answer == 1
      StrCpy $INSTDIR $RecordedLocation
      StrCpy $Made $RecordedMade
      Return
    ${EndIf}
    StrCpy $Moving 1
  ${EndIf}
  StrCpy $InUseFile ""
  StrCpy $Path $INSTDIR
  !insertmacro ForEachFile FindOurName
  ${If} $InUseFile != ""
    Call IsOurs
    ${If} $Answer != 1
      StrCpy $Status ${STATUS_FOREIGN_FILES}
    ${EndIf}
  ${EndIf}
  ; The folders this install makes: its own and the parents not there yet.
  StrCpy $Made 0
  StrCpy $0 $INSTDIR
  ${Do}
    ${If} $0 == ""
    ${OrIf} ${IsFolder} $0
      ${ExitDo}
    ${EndIf}
    IntOp $Made $Made + 1
    ${GetParent} $0 $0
  ${Loop}
FunctionEnd

; Nothing of ours in use in the folder, nor in the one the install leaves.
Function CheckNothingInUse
  StrCpy $Path $INSTDIR
  Call FindFileInUse
  ${If} $InUseFile == ""
  ${AndIf} $Moving == 1
    StrCpy $Path $RecordedLocation
    Call FindFileInUse
  ${EndIf}
  ${If} $InUseFile != ""
    StrCpy $Status ${STATUS_IN_USE}
  ${EndIf}
FunctionEnd

!macro StageFile NAME FROM
  ${If} $Status == ""
    ClearErrors
    !if "${FROM}" == "uninstaller"
      WriteUninstaller "$INSTDIR\${NAME}.new"
    !else if "${FROM}" == "program"
      File "/oname=${NAME}.new" "${PROGRAM}"
    !else
      File "/oname=${NAME}.new" "${TEXTS}\${NAME}"
    !endif
    ${If} ${Errors}
      StrCpy $Status ${STATUS_WRITE_FAILED}
    ${EndIf}
  ${EndIf}
!macroend

; The new files, written beside the installed ones as NAME.new.
Function Stage
  ClearErrors
  CreateDirectory "$INSTDIR"
  ${If} ${Errors}
    StrCpy $Status ${STATUS_WRITE_FAILED}
    Return
  ${EndIf}
  SetOutPath "$INSTDIR"
  !insertmacro ForEachFile StageFile
FunctionEnd

; (Testing the error flag clears it: one test after each step.)
!macro SwapInFile NAME FROM
  ${If} $Status == ""
    Delete "$INSTDIR\${NAME}.old"
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\${NAME}"
      Rename "$INSTDIR\${NAME}" "$INSTDIR\${NAME}.old"
    ${EndIf}
    ${If} ${Errors}
      StrCpy $Status ${STATUS_WRITE_FAILED}
    ${Else}
      Rename "$INSTDIR\${NAME}.new" "$INSTDIR\${NAME}"
      ${If} ${Errors}
        StrCpy $Status ${STATUS_WRITE_FAILED}
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; Each installed file renamed to NAME.old, each new one to its name; stops
; at the first rename that fails.
Function SwapIn
  !insertmacro ForEachFile SwapInFile
FunctionEnd

; What the files say: NAME.new still there, not swapped in (NAME.old, if
; there, is the installed file renamed just before the failure); otherwise
; NAME is new, and NAME.old the installed one, if there was one.
!macro RollBackFile NAME FROM
  ${If} ${FileExists} "$INSTDIR\${NAME}.new"
    Delete "$INSTDIR\${NAME}.new"
  ${Else}
    Delete "$INSTDIR\${NAME}"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\${NAME}.old"
    Rename "$INSTDIR\${NAME}.old" "$INSTDIR\${NAME}"
  ${EndIf}
!macroend

; The folder as it was before Stage: installed files back, new ones gone,
; the folders this install made removed.
Function RollBack
  !insertmacro ForEachFile RollBackFile
  SetOutPath $TEMP
  StrCpy $Path $INSTDIR
  StrCpy $Count $Made
  Call RemoveMadeFolders
FunctionEnd

!macro DropOld NAME FROM
  Delete "$INSTDIR\${NAME}.old"
!macroend

; After a move: our files out of the recorded folder, and the folders that
; install made, if empty.
Function LeaveRecordedFolder
  ${If} $Moving == 1
    StrCpy $Path $RecordedLocation
    !insertmacro ForEachFile DeleteOurFile
    StrCpy $Path $RecordedLocation
    StrCpy $Count $RecordedMade
    Call RemoveMadeFolders
  ${EndIf}
FunctionEnd

Function WriteShortcuts
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${PROGRAM_FILE}" "" "$INSTDIR\${PROGRAM_FILE}" 0
  ${If} $WantDesktop == 1
    CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\${PROGRAM_FILE}" "" "$INSTDIR\${PROGRAM_FILE}" 0
  ${Else}
    Delete "$DESKTOP\${SHORTCUT}"
  ${EndIf}
FunctionEnd

!macro AddFileSize NAME FROM
  FileOpen $0 "$INSTDIR\${NAME}" r
  FileSeek $0 0 END $1
  FileClose $0
  IntOp $2 $2 + $1
!macroend

; The entry is rewritten whole, so an upgrade leaves exactly one, current.
Function WriteEntry
  DeleteRegKey HKLM "${UNINST_KEY}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${NEMUSUZU_PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${NEMUSUZU_COMPANY_NAME}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_FILE},0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINST_KEY}" "URLInfoAbout" "https://${SITE_HOST}/"
  ; Our files only, in kilobytes: the folder may hold others'.
  StrCpy $2 0
  !insertmacro ForEachFile AddFileSize
  IntOp $2 $2 + 1023
  IntOp $2 $2 / 1024
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $2
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "${FOLDERS_MADE_VALUE}" $Made
FunctionEnd

Section "Install"
  SetShellVarContext all
  SetRegView 32
  Call ChooseFolder
  ${If} $Status == ""
    Call CheckNothingInUse
  ${EndIf}
  ${If} $Status == ""
    Call Stage
    ${If} $Status == ""
      Call SwapIn
    ${EndIf}
    ${If} $Status != ""
      Call RollBack
    ${EndIf}
  ${EndIf}
  ${If} $Status != ""
    Call Stop
  ${EndIf}
  !insertmacro ForEachFile DropOld
  Call LeaveRecordedFolder
  Call WriteShortcuts
  Call WriteEntry
SectionEnd

; ---------------------------------------------------------------- uninstall

; The uninstaller acts only on the recorded install, and only when it is
; that install's own (it runs from a copy in the temporary folder, with
; $INSTDIR the folder it was started from).
Function un.onInit
  SetShellVarContext all
  SetRegView 32
  StrCpy $Status ""
  Call un.TakeSetupMutex
  ${If} $Status != ""
    Call un.Stop
  ${EndIf}
  Call un.ReadRecordedInstall
  StrCpy $Status ${STATUS_NOT_THE_INSTALL}
  ${If} $RecordedLocation != ""
    StrCpy $Path $INSTDIR
    StrCpy $Other $RecordedLocation
    Call un.SameFolder
    ${If} $Answer == 1
      StrCpy $Status ""
      StrCpy $INSTDIR $RecordedLocation
    ${EndIf}
  ${EndIf}
  ${If} $Status != ""
    Call un.Stop
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 32
  StrCpy $Path $INSTDIR
  Call un.FindFileInUse
  ${If} $InUseFile != ""
    StrCpy $Status ${STATUS_IN_USE}
    Call un.Stop
  ${EndIf}
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  DeleteRegKey HKLM "${UNINST_KEY}"
  StrCpy $Path $INSTDIR
  !insertmacro ForEachFile DeleteOurFile
  SetOutPath $TEMP
  StrCpy $Path $INSTDIR
  StrCpy $Count $RecordedMade
  Call un.RemoveMadeFolders
SectionEnd
