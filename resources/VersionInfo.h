#pragma once
// The version block's values; shared by the resource script and the code.
// The version is NEMUSUZU_FILE_VERSION; the build stops when the binary
// form below or the manifest's disagrees with it (cmake/Version.cmake).
#define NEMUSUZU_VERSION_BINARY 1, 0, 0, 0
#define NEMUSUZU_COMPANY_NAME "株式会社キルナヴォ"
#define NEMUSUZU_FILE_DESCRIPTION "KIRNAVO ねむ鈴"
#define NEMUSUZU_FILE_VERSION "1.0.0.0"
#define NEMUSUZU_INTERNAL_NAME "Nemusuzu"
#define NEMUSUZU_COPYRIGHT "Copyright (C) 2026 株式会社キルナヴォ"
#define NEMUSUZU_ORIGINAL_FILENAME "Nemusuzu.exe"
#define NEMUSUZU_PRODUCT_NAME "KIRNAVO ねむ鈴"
#define NEMUSUZU_PRODUCT_VERSION NEMUSUZU_FILE_VERSION
#define NEMUSUZU_COMMENTS "ログオフします"
