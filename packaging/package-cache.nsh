; The package cache: the carried package written into a folder of ours
; under the all-users application data, checked, and run from there, since
; Windows keeps no copy of it with its files and a repair reads them from
; where the install ran. All of it goes once the package keeps its own copy;
; until then it is kept here, apart from the rest of the script.
; MakeProtectedFolder also makes the default log's folder (the install
; section), which then needs a home of its own.

!define CACHE_FOLDER "Package Cache"
!define CACHED_PACKAGE "${NEMUSUZU_RELEASE_NAME}-${NEMUSUZU_VERSION}.msi"
; The folders' access list, from the product's facts: SYSTEM and
; Administrators full control, Users read and run, nothing inherited from
; the parent (the access list of Program Files).
!define PROTECTED_SDDL "${NEMUSUZU_PROTECTED_FOLDER_SDDL}"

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

; The cached copy goes again when no installed product uses it (the
; product's own removes it at its uninstall).
!define ForgetUnusedPackage `!insertmacro CallForgetUnusedPackage`
!macro CallForgetUnusedPackage PACKAGE
  Push `${PACKAGE}`
  Call ForgetUnusedPackage
!macroend
Function ForgetUnusedPackage
  Exch $0 ; PACKAGE
  Push $1
  Push "${PRODUCT_CODE}"
  NemusuzuSetupFront::ProductInstalled
  Pop $1
  ${If} $1 != 1
    Delete $0
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
