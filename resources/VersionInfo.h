#pragma once
// The version block's values; shared by the resource script and the code.
// The version's four numbers (each 0-65535) are written here and nowhere
// else: the strings below, CMake's project version, the manifest and the
// packaging scripts are all made from them. A release changes one of the
// first three: Windows Installer tells versions apart by those three only,
// so a package that differs in the fourth alone is neither an upgrade nor a
// downgrade of the installed one, and both stay installed.
#define NEMUSUZU_VERSION_MAJOR 1
#define NEMUSUZU_VERSION_MINOR 0
#define NEMUSUZU_VERSION_PATCH 0
#define NEMUSUZU_VERSION_BUILD 0

#define NEMUSUZU_STRINGIZE_(x) #x
#define NEMUSUZU_STRINGIZE(x) NEMUSUZU_STRINGIZE_(x)
#define NEMUSUZU_VERSION_BINARY \
    NEMUSUZU_VERSION_MAJOR, NEMUSUZU_VERSION_MINOR, NEMUSUZU_VERSION_PATCH, NEMUSUZU_VERSION_BUILD
#define NEMUSUZU_FILE_VERSION                                                                      \
    NEMUSUZU_STRINGIZE(NEMUSUZU_VERSION_MAJOR) "." NEMUSUZU_STRINGIZE(NEMUSUZU_VERSION_MINOR) "." \
        NEMUSUZU_STRINGIZE(NEMUSUZU_VERSION_PATCH) "." NEMUSUZU_STRINGIZE(NEMUSUZU_VERSION_BUILD)

#define NEMUSUZU_COMPANY_NAME "株式会社キルナヴォ"
#define NEMUSUZU_FILE_DESCRIPTION "KIRNAVO ねむ鈴"
#define NEMUSUZU_INTERNAL_NAME "Nemusuzu"
#define NEMUSUZU_COPYRIGHT "Copyright (C) 2026 株式会社キルナヴォ"
#define NEMUSUZU_ORIGINAL_FILENAME "Nemusuzu.exe"
#define NEMUSUZU_PRODUCT_NAME "KIRNAVO ねむ鈴"
#define NEMUSUZU_PRODUCT_VERSION NEMUSUZU_FILE_VERSION
#define NEMUSUZU_COMMENTS "ログオフします"
