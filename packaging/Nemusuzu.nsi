; The setup program: the Windows Installer package's Japanese front.
; Without an administrator's token it ends with 740, with a command line it
; cannot take as given (read whole, as the caller wrote it) with 1639, and
; with a newer version of the product installed with 1638, nothing done.
; Otherwise its pages or its switches give the choices; it makes its
; folders under the all-users application data (Program Files' access
; list), copies the package it carries into the package cache there,
; checked by size and SHA-256, runs that copy with msiexec (a reinstall
; when this very product is installed) and ends with msiexec's exit code;
; before msiexec, with 1618 when another front holds the copy's name and
; 1603 when its folders or the copy cannot be made.
; It installs, repairs and removes nothing itself and writes no entry:
; Windows Installer does. Of its own it keeps msiexec's log and the
; cached package, which the package removes with the product (a copy that
; no installed product uses it deletes again). Messages are in
; messages-ja.nsh.
;
; Built by make-installer.sh, which gives these defines:
;   FACTS        facts.nsh, the product's facts (names, version, codes)
;   MSI          the package to carry, signed first when it is signed
;   MSI_SIZE, MSI_SHA256   that package's size and hash, to check the copy
;   PRODUCT_CODE that package's ProductCode
;   ICON, WELCOME_BITMAP, HEADER_BITMAP   the product's bell, and pictures of it
;   OUTFILE      where the setup program goes
;   SIGN         (optional) a command that signs the file named by its last argument

; ================================================================ attributes and pages

Unicode true
ManifestDPIAware true
; Windows asks for an administrator before it starts; IsElevated checks it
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

Name "${NEMUSUZU_PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${NEMUSUZU_MAKER_FOLDER}\${NEMUSUZU_PRODUCT_FOLDER}"
BrandingText "${NEMUSUZU_COMPANY_NAME}"
ShowInstDetails show

!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
!endif

!define /math NSIS_MAX_STRLEN_LESS_ONE ${NSIS_MAX_STRLEN} - 1
; The package cache and the logs, under the all-users application data.
!define CACHE_FOLDER "Package Cache"
!define LOG_FOLDER "Logs"
!define CACHED_PACKAGE "${NEMUSUZU_RELEASE_NAME}-${NEMUSUZU_VERSION}.msi"
!define LOG_FILE "${NEMUSUZU_RELEASE_NAME}-setup.log"
; SYSTEM and Administrators full control, Users read and run, nothing
; inherited from the parent: the access list of Program Files.
!define PROTECTED_SDDL "${NEMUSUZU_PROTECTED_FOLDER_SDDL}"

; What the command line or the user chose: "" when nothing was chosen, and
; the package's remembered choice stands.
Var ChosenFolder
Var ChosenDesktop      ; "", 1 or 0
Var ChosenLog          ; /LOG='s file, or ""
Var Refusal            ; why the command line is refused (a message), or ""
; What the pages started from, to tell a choice from a default.
Var ShownFolder
Var ShownDesktop
Var DesktopBox
Var Reinstall          ; 1: this very product is installed, run a reinstall
Var Upgrading          ; 1: an older version is installed and keeps its folder
Var NewerVersion       ; the newer installed version, for its message
Var Log                ; where msiexec writes its log
Var ExitCode

!define MUI_ICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_ABORT OnCancel
!define MUI_WELCOMEPAGE_TEXT "$(WELCOME_TEXT)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE FolderPagePre
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPage OptionsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(FINISH_TEXT)"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "Japanese"
!include "messages-ja.nsh"

VIProductVersion "${NEMUSUZU_VERSION}"
VIFileVersion "${NEMUSUZU_VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${NEMUSUZU_PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${NEMUSUZU_COMPANY_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "${NEMUSUZU_COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${NEMUSUZU_PRODUCT_NAME} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${NEMUSUZU_VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${NEMUSUZU_VERSION}"

; ================================================================ shared functions
; Each helper takes its arguments from the stack (pushed in the order named)
; and leaves one result there; the registers it uses are its own and put
; back. The macros below read as "${Helper} arguments... result".

; 1 if this process holds an administrator's token (elevated, or SYSTEM),
; else 0. A filtered UAC token has the Administrators group only for deny.
!define IsElevated `!insertmacro CallIsElevated`
!macro CallIsElevated RESULT
  Call IsElevated
  Pop ${RESULT}
!macroend
Function IsElevated
  Push $0
  Push $1
  System::Alloc 68 ; SECURITY_MAX_SID_SIZE
  Pop $1
  StrCpy $0 0
  System::Call 'advapi32::CreateWellKnownSid(i 26, p 0, p r1, *i 68) i .r0' ; WinBuiltinAdministratorsSid
  ${If} $0 <> 0
    System::Call 'advapi32::CheckTokenMembership(p 0, p r1, *i .r0) i .r2'
    ${If} $2 = 0
    ${OrIf} $0 <> 1
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  System::Free $1
  Pop $1
  Exch $0
FunctionEnd

; Windows Installer's packed version (major << 24 | minor << 16 | build)
; of the newest installed product of our UpgradeCode, or 0 when none is.
!define NewestInstalledVersion `!insertmacro CallNewestInstalledVersion`
!macro CallNewestInstalledVersion RESULT
  Call NewestInstalledVersion
  Pop ${RESULT}
!macroend
Function NewestInstalledVersion
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 0
  StrCpy $1 0
  ${Do}
    System::Call 'msi::MsiEnumRelatedProductsW(w "${NEMUSUZU_UPGRADE_CODE}", i 0, i r1, w .r2) i .r0'
    ${If} $0 <> 0
      ${ExitDo}
    ${EndIf}
    System::Call 'msi::MsiGetProductInfoW(w r2, w "Version", w .r2, *i ${NSIS_MAX_STRLEN}) i .r0'
    ${If} $0 = 0
    ${AndIf} $2 U> $3
      StrCpy $3 $2
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Makes BASE\RELATIVE a folder of ours, level by level below BASE: a link or
; a file in the place of a level is removed, never followed; each level gets
; the protected access list and Administrators as its owner, set through a
; handle opened on the folder itself. "" when done, else the level that
; failed.
!define MakeProtectedFolder `!insertmacro CallMakeProtectedFolder`
!macro CallMakeProtectedFolder BASE RELATIVE RESULT
  Push `${BASE}`
  Push `${RELATIVE}`
  Call MakeProtectedFolder
  Pop ${RESULT}
!macroend
Function MakeProtectedFolder
  Exch $1 ; RELATIVE
  Exch
  Exch $0 ; BASE, then each level in turn
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $7 ""
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${PROTECTED_SDDL}", i 1, *p .r4, p 0) i .r2'
  ${If} $2 = 0
    StrCpy $7 $0
  ${EndIf}
  System::Call 'advapi32::GetSecurityDescriptorOwner(p r4, *p .r5, *i)'
  System::Call 'advapi32::GetSecurityDescriptorDacl(p r4, *i, *p .r6, *i)'
  ${Do}
    ${If} $7 != ""
    ${OrIf} $1 == ""
      ${ExitDo}
    ${EndIf}
    ; The next name of RELATIVE.
    StrCpy $2 0
    ${Do}
      StrCpy $3 $1 1 $2
      ${If} $3 == "\"
      ${OrIf} $3 == ""
        ${ExitDo}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
    StrCpy $3 $1 $2
    IntOp $2 $2 + 1
    StrCpy $1 $1 "" $2
    StrCpy $0 "$0\$3"
    System::Call 'kernel32::GetFileAttributesW(w r0) i .r2'
    ${If} $2 <> -1
      IntOp $3 $2 & 0x410 ; FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY
      ${If} $3 <> 0x10
        ; A link (to a folder or a file) goes itself; what it names stays.
        System::Call 'kernel32::RemoveDirectoryW(w r0) i'
        System::Call 'kernel32::DeleteFileW(w r0) i'
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::CreateDirectoryW(w r0, p 0) i'
    ; GENERIC_READ | WRITE_DAC | WRITE_OWNER, the folder itself and not what
    ; a link names; no FILE_SHARE_DELETE, so it cannot be swapped for a link
    ; while it is open.
    System::Call 'kernel32::CreateFileW(w r0, i 0x800C0000, i 3, p 0, i 3, i 0x02200000, p 0) p .r3'
    ${If} $3 = -1
      StrCpy $7 $0
      ${ExitDo}
    ${EndIf}
    System::Call '*(&i52) p .r2' ; BY_HANDLE_FILE_INFORMATION, its attributes first
    System::Call 'kernel32::GetFileInformationByHandle(p r3, p r2) i'
    System::Call '*$2(i .s)'
    System::Free $2
    Pop $2
    IntOp $2 $2 & 0x410
    ${If} $2 <> 0x10
      StrCpy $7 $0
    ${Else}
      ; OWNER | DACL | PROTECTED_DACL
      System::Call 'advapi32::SetSecurityInfo(p r3, i 1, i 0x80000005, p r5, p 0, p r6, p 0) i .r2'
      ${If} $2 <> 0
        StrCpy $7 $0
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r3)'
  ${Loop}
  System::Call 'kernel32::LocalFree(p r4)'
  StrCpy $0 $7
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Exch $0
  Exch
  Pop $1
FunctionEnd

; The SHA-256 of a file (lower-case hex) followed by "/" and its size, or ""
; when it cannot be read.
!define FileDigest `!insertmacro CallFileDigest`
!macro CallFileDigest FILE RESULT
  Push `${FILE}`
  Call FileDigest
  Pop ${RESULT}
!macroend
Function FileDigest
  Exch $0 ; FILE, then the result
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  StrCpy $8 ""
  ; GENERIC_READ, FILE_SHARE_READ: nobody writes it while it is read.
  System::Call 'kernel32::CreateFileW(w r0, i 0x80000000, i 1, p 0, i 3, i 0, p 0) p .r1'
  ${If} $1 <> -1
    System::Call 'kernel32::GetFileSize(p r1, p 0) i .r2'
    System::Call 'kernel32::CreateFileMappingW(p r1, p 0, i 2, i 0, i 0, p 0) p .r3'
    System::Call 'kernel32::MapViewOfFile(p r3, i 4, i 0, i 0, i 0) p .r4'
    ${If} $4 <> 0
      ; PROV_RSA_AES, CRYPT_VERIFYCONTEXT; CALG_SHA_256
      System::Call 'advapi32::CryptAcquireContextW(*p .r5, p 0, p 0, i 24, i 0xF0000000) i .r7'
      System::Call 'advapi32::CryptCreateHash(p r5, i 0x800C, p 0, i 0, *p .r6) i .r7'
      System::Call 'advapi32::CryptHashData(p r6, p r4, i r2, i 0) i .r7'
      ${If} $7 <> 0
        System::Call '*(&i32) p .r7'
        System::Call 'advapi32::CryptGetHashParam(p r6, i 2, p r7, *i 32, i 0) i .r3'
        ${If} $3 <> 0
          ${For} $3 0 31
            IntOp $5 $7 + $3
            System::Call '*$5(&i1 .r5)'
            IntOp $5 $5 & 0xFF
            IntFmt $5 "%02x" $5
            StrCpy $8 "$8$5"
          ${Next}
          StrCpy $8 "$8/$2"
        ${EndIf}
        System::Free $7
      ${EndIf}
      System::Call 'advapi32::CryptDestroyHash(p r6)'
      System::Call 'advapi32::CryptReleaseContext(p r5, i 0)'
      System::Call 'kernel32::UnmapViewOfFile(p r4)'
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r3)'
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  StrCpy $0 $8
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The carried package, written into FOLDER under a name of this process's
; own, checked and renamed to its cached name. The cached package's path
; when done, "" when it could not be written or was not the carried one,
; "busy" when another setup program holds the cached name.
!define CachePackage `!insertmacro CallCachePackage`
!macro CallCachePackage FOLDER RESULT
  Push `${FOLDER}`
  Call CachePackage
  Pop ${RESULT}
!macroend
Function CachePackage
  Exch $0 ; FOLDER, then the result
  Push $1
  Push $2
  System::Call 'kernel32::GetCurrentProcessId() i .r1'
  StrCpy $1 "${CACHED_PACKAGE}.$1.tmp"
  Delete "$0\$1"
  SetOutPath $0
  ClearErrors
  File "/oname=$1" "${MSI}"
  ${If} ${Errors}
    StrCpy $2 ""
  ${Else}
    ${FileDigest} "$0\$1" $2
  ${EndIf}
  ${If} $2 != "${MSI_SHA256}/${MSI_SIZE}"
    StrCpy $2 ""
  ${Else}
    System::Call 'kernel32::MoveFileExW(w "$0\$1", w "$0\${CACHED_PACKAGE}", i 9) i .r2' ; REPLACE_EXISTING | WRITE_THROUGH
    ${If} $2 = 0
      StrCpy $2 busy
    ${Else}
      StrCpy $2 "$0\${CACHED_PACKAGE}"
    ${EndIf}
  ${EndIf}
  Delete "$0\$1"
  ; Leave no working folder inside the cache.
  SetOutPath $PLUGINSDIR
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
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

; 1 if TEXT holds PART, else 0.
!define Contains `!insertmacro CallContains`
!macro CallContains TEXT PART RESULT
  Push `${TEXT}`
  Push `${PART}`
  Call Contains
  Pop ${RESULT}
!macroend
Function Contains
  Exch $1 ; PART
  Exch
  Exch $0 ; TEXT, then the result
  Push $2
  Push $3
  Push $4
  StrLen $2 $1
  StrCpy $4 0
  ${Do}
    StrCpy $3 $0 $2
    ${If} $3 == ""
      ${ExitDo}
    ${ElseIf} $3 S== $1
      StrCpy $4 1
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 "" 1
  ${Loop}
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Exch $0
  Exch
  Pop $1
FunctionEnd

; ================================================================ the command line

; ReadCommandLine's reading of a line that fits: the switches one by one.
Function ReadSwitches
  Push $0
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::GetCommandLineW() w .r0'
  ; The program's own name, quoted or not.
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 "" 1
    ${Do}
      StrCpy $1 $0 1
      StrCpy $0 $0 "" 1
      ${If} $1 == '"'
      ${OrIf} $1 == ""
        ${ExitDo}
      ${EndIf}
    ${Loop}
  ${EndIf}
  ${Do}
    StrCpy $1 $0 1
    ${If} $1 == " "
    ${OrIf} $1 == ""
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 "" 1
  ${Loop}
  ${Do}
    ; Spaces between switches.
    ${Do}
      StrCpy $1 $0 1
      ${If} $1 != " "
      ${AndIf} $1 != "$\t"
        ${ExitDo}
      ${EndIf}
      StrCpy $0 $0 "" 1
    ${Loop}
    ${If} $0 == ""
      ${ExitDo}
    ${EndIf}
    StrCpy $1 $0 3
    ${If} $1 S== "/D="
      StrCpy $ChosenFolder $0 "" 3
      ${Do}
        StrCpy $1 $ChosenFolder 1 -1
        ${If} $1 != " "
          ${ExitDo}
        ${EndIf}
        StrCpy $ChosenFolder $ChosenFolder -1
      ${Loop}
      ; The rest of the line is the folder: a quote in it, or a switch after
      ; it, means the caller meant something else.
      ${Contains} $ChosenFolder '"' $1
      ${Contains} $ChosenFolder " /" $2
      ${If} $ChosenFolder == ""
      ${OrIf} $1 == 1
      ${OrIf} $2 == 1
        StrCpy $Refusal "$(MSG_BAD_FOLDER_SWITCH)"
        ; A /S after it still means that nobody is there to answer a box.
        ${Contains} "$ChosenFolder " " /S " $1
        ${Contains} "$ChosenFolder " " /s " $2
        ${If} $1 == 1
        ${OrIf} $2 == 1
          SetSilent silent
        ${EndIf}
      ${EndIf}
      ${ExitDo}
    ${EndIf}
    ; One switch: up to the next space, or past a quoted /LOG= file.
    StrCpy $1 $0 6
    ${If} $1 == '/LOG="'
      StrCpy $2 6
      ${Do}
        StrCpy $3 $0 1 $2
        ${If} $3 == '"'
        ${OrIf} $3 == ""
          ${ExitDo}
        ${EndIf}
        IntOp $2 $2 + 1
      ${Loop}
      ; The closing quote, then a space or the end.
      StrCpy $3 $0 1 $2
      IntOp $2 $2 + 1
      StrCpy $1 $0 1 $2
      ${If} $1 == ""
        StrCpy $1 " "
      ${EndIf}
      ${If} $3 != '"'
      ${OrIf} $1 != " "
        StrCpy $Refusal "$(MSG_BAD_LOG_SWITCH)"
        ${ExitDo}
      ${EndIf}
      IntOp $3 $2 - 7
      StrCpy $1 $0 $3 6
      StrCpy $1 '/LOG=$1'
    ${Else}
      StrCpy $2 0
      ${Do}
        StrCpy $3 $0 1 $2
        ${If} $3 == " "
        ${OrIf} $3 == "$\t"
        ${OrIf} $3 == ""
          ${ExitDo}
        ${EndIf}
        IntOp $2 $2 + 1
      ${Loop}
      StrCpy $1 $0 $2
    ${EndIf}
    StrCpy $0 $0 "" $2
    StrCpy $2 $1 5
    ${If} $1 S== "/S"
    ${OrIf} $1 S== "/s"
      SetSilent silent
    ${ElseIf} $1 == "/DESKTOP"
    ${AndIf} $ChosenDesktop != 0
      StrCpy $ChosenDesktop 1
    ${ElseIf} $1 == "/NODESKTOP"
    ${AndIf} $ChosenDesktop != 1
      StrCpy $ChosenDesktop 0
    ${ElseIf} $2 == "/LOG="
    ${AndIf} $ChosenLog == ""
      StrCpy $ChosenLog $1 "" 5
      ; A full path (X:\... or \\server\...), without quotes in it.
      ${Contains} $ChosenLog '"' $3
      StrCpy $1 $ChosenLog 2 1
      StrCpy $2 $ChosenLog 2
      ${If} $1 == ":\"
      ${OrIf} $2 == "\\"
        StrCpy $2 full
      ${EndIf}
      ${If} $3 == 1
      ${OrIf} $2 != full
        StrCpy $Refusal "$(MSG_BAD_LOG_SWITCH)"
        ${ExitDo}
      ${EndIf}
    ${Else}
      StrCpy $Refusal "$(MSG_UNKNOWN_SWITCH)"
      ${ExitDo}
    ${EndIf}
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Reads the command line as the caller wrote it (GetCommandLineW; NSIS's own
; reading takes /D= only when it is last and unquoted, and otherwise falls
; back on the default folder without a word). Sets the Chosen* variables, or
; Refusal when the line is not one it can take as given:
;   /S (or /s)      silent
;   /DESKTOP        make the desktop shortcut; /NODESKTOP removes it
;   /LOG=FILE       the verbose log, a full path, quoted as /LOG="FILE" when it has spaces
;   /D=FOLDER       the folder, unquoted, last: the rest of the line
Function ReadCommandLine
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $ChosenFolder ""
  StrCpy $ChosenDesktop ""
  StrCpy $ChosenLog ""
  StrCpy $Refusal ""
  System::Call 'kernel32::GetCommandLineW() p .r1'
  System::Call 'kernel32::lstrlenW(p r1) i .r2'
  ${If} $2 >= ${NSIS_MAX_STRLEN}
    StrCpy $Refusal "$(MSG_LINE_TOO_LONG)"
  ${Else}
    Call ReadSwitches
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; ================================================================ before the pages

; Tells why it stops (a message, unless silent) and ends with that code.
!macro Stop CODE MESSAGE
  MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
  SetErrorLevel ${CODE}
  Quit
!macroend

Function .onInit
  SetShellVarContext all
  ${IsElevated} $0
  ${If} $0 != 1
    !insertmacro Stop ${NEMUSUZU_EXIT_ELEVATION_REQUIRED} "$(MSG_NOT_ELEVATED)"
  ${EndIf}
  Call ReadCommandLine
  ${If} $Refusal != ""
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$Refusal$\r$\n$\r$\n$(MSG_USAGE)"
  ${EndIf}
  ; The installed version, asked of Windows Installer: a newer one is
  ; refused here, as the package's launch condition would refuse it.
  IntOp $1 ${NEMUSUZU_VERSION_MAJOR} << 24
  IntOp $2 ${NEMUSUZU_VERSION_MINOR} << 16
  IntOp $1 $1 | $2
  IntOp $1 $1 | ${NEMUSUZU_VERSION_PATCH}
  ${NewestInstalledVersion} $0
  ${If} $0 U> $1
    IntOp $2 $0 >> 24
    IntOp $3 $0 >> 16
    IntOp $3 $3 & 0xFF
    IntOp $4 $0 & 0xFFFF
    StrCpy $NewerVersion "$2.$3.$4"
    !insertmacro Stop ${NEMUSUZU_EXIT_PRODUCT_VERSION} "$(MSG_NEWER_INSTALLED)"
  ${EndIf}
  StrCpy $Upgrading 0
  ${If} $0 <> 0
    StrCpy $Upgrading 1
  ${EndIf}
  ; A plain install of the installed product does nothing and says 0.
  StrCpy $Reinstall 0
  System::Call 'msi::MsiQueryProductStateW(w "${PRODUCT_CODE}") i .r0'
  ${If} $0 = 5 ; INSTALLSTATE_DEFAULT
    StrCpy $Reinstall 1
  ${EndIf}
  ${If} $ChosenFolder != ""
    StrCpy $INSTDIR $ChosenFolder
  ${EndIf}
FunctionEnd

Function OnCancel
  SetErrorLevel ${NEMUSUZU_EXIT_USER_EXIT}
FunctionEnd

; An installed version keeps its folder (the package finds it), so there is
; nothing to choose unless /D= asked for another.
Function FolderPagePre
  ${If} $Upgrading == 1
  ${AndIf} $ChosenFolder == ""
    Abort
  ${EndIf}
  StrCpy $ShownFolder $INSTDIR
FunctionEnd

Function OptionsPage
  !insertmacro MUI_HEADER_TEXT "$(OPTIONS_TITLE)" "$(OPTIONS_SUBTITLE)"
  ; What the box starts as: the switch, else whether the shortcut is there.
  StrCpy $ShownDesktop $ChosenDesktop
  ${If} $ShownDesktop == ""
    StrCpy $ShownDesktop 0
    SetShellVarContext current
    ${If} ${FileExists} "$DESKTOP\${NEMUSUZU_SHORTCUT_NAME}.lnk"
      StrCpy $ShownDesktop 1
    ${EndIf}
    SetShellVarContext all
    ${If} ${FileExists} "$DESKTOP\${NEMUSUZU_SHORTCUT_NAME}.lnk"
      StrCpy $ShownDesktop 1
    ${EndIf}
  ${EndIf}
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 0 100% 12u "$(OPTIONS_DESKTOP)"
  Pop $DesktopBox
  ${If} $ShownDesktop == 1
    ${NSD_Check} $DesktopBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

; A box left as it was shown hands nothing over.
Function OptionsPageLeave
  ${NSD_GetState} $DesktopBox $0
  StrCpy $1 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $1 1
  ${EndIf}
  ${If} $1 != $ShownDesktop
    StrCpy $ChosenDesktop $1
  ${EndIf}
FunctionEnd

; ================================================================ install

Section "Install"
  SetShellVarContext all
  ${IfNot} ${Silent}
  ${AndIf} $INSTDIR != $ShownFolder
  ${AndIf} $ShownFolder != ""
    StrCpy $ChosenFolder $INSTDIR
  ${EndIf}
  ; The log: where the caller said, else in a folder of ours that users
  ; cannot write (SYSTEM's temporary folder is C:\Windows\Temp, which they can).
  StrCpy $Log $ChosenLog
  ${If} $Log == ""
    StrCpy $Log "$APPDATA\${NEMUSUZU_DATA_FOLDER}\${LOG_FOLDER}\${LOG_FILE}"
  ${EndIf}
  ; The package runs from a lasting copy: Windows keeps none with its files,
  ; and a repair reads them from where the install ran.
  StrCpy $1 "$APPDATA\${NEMUSUZU_DATA_FOLDER}\${CACHE_FOLDER}"

  ; Only what was chosen; the package's remembered choices stand otherwise.
  StrCpy $2 ""
  ${If} $Reinstall == 1
    StrCpy $2 " REINSTALL=ALL REINSTALLMODE=vomus"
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
  StrCpy $2 '"$SYSDIR\msiexec.exe" /i "$1\${CACHED_PACKAGE}" $3 /norestart /l*v "$Log"$2'
  ; NSIS cuts a longer text short without a word.
  StrLen $3 $2
  ${If} $3 >= ${NSIS_MAX_STRLEN_LESS_ONE}
    !insertmacro Stop ${NEMUSUZU_EXIT_INVALID_COMMAND_LINE} "$(MSG_LINE_TOO_LONG)"
  ${EndIf}

  ${If} $ChosenLog == ""
    ${MakeProtectedFolder} $APPDATA "${NEMUSUZU_DATA_FOLDER}\${LOG_FOLDER}" $0
    ${If} $0 != ""
      !insertmacro Stop ${NEMUSUZU_EXIT_INSTALL_FAILURE} "$(MSG_FOLDER_NOT_OURS)"
    ${EndIf}
  ${EndIf}
  DetailPrint "$(DETAIL_CACHING)"
  ${MakeProtectedFolder} $APPDATA "${NEMUSUZU_DATA_FOLDER}\${CACHE_FOLDER}" $0
  ${If} $0 != ""
    !insertmacro Stop ${NEMUSUZU_EXIT_INSTALL_FAILURE} "$(MSG_FOLDER_NOT_OURS)"
  ${EndIf}
  ${CachePackage} $1 $0
  ${If} $0 == busy
    !insertmacro Stop ${NEMUSUZU_EXIT_INSTALL_ALREADY_RUNNING} "$(MSG_BUSY)"
  ${ElseIf} $0 == ""
    !insertmacro Stop ${NEMUSUZU_EXIT_INSTALL_FAILURE} "$(MSG_CACHE_FAILED)"
  ${EndIf}

  DetailPrint "$(DETAIL_RUNNING)"
  ClearErrors
  ExecWait $2 $ExitCode
  StrCpy $4 started
  ${If} ${Errors}
    StrCpy $4 ""
    StrCpy $ExitCode ${NEMUSUZU_EXIT_INSTALL_FAILURE}
  ${EndIf}
  ; A copy that no installed product uses goes (the product's own removes
  ; it at its uninstall).
  System::Call 'msi::MsiQueryProductStateW(w "${PRODUCT_CODE}") i .r3'
  ${If} $3 <> 5 ; INSTALLSTATE_DEFAULT
    Delete $0
  ${EndIf}
  ${If} $4 != started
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
