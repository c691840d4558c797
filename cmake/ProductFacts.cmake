# The product's facts: product/facts.json states each of them once. This
# reads it at configure time, sets NEMUSUZU_* variables for CMake and writes
# what each other consumer reads, into ${CMAKE_BINARY_DIR}/product/:
#   ProductFacts.h  C, C++ and the resource script (#define NEMUSUZU_...)
#   facts.nsh       NSIS (!define NEMUSUZU_...)
#   facts.sh        shell (NEMUSUZU_...=...; source it)
#   facts.json      Python (the source's facts plus "versionString")
# Editing facts.json configures again.
set(NEMUSUZU_FACTS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../product/facts.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NEMUSUZU_FACTS_SOURCE})
file(READ ${NEMUSUZU_FACTS_SOURCE} facts_json)

function(nemusuzu_facts_fail message)
  message(FATAL_ERROR "product/facts.json: ${message}")
endfunction()

# The version: four numbers of 0-65535. Windows Installer tells versions
# apart by the first three only (the first two at most 255), so a release
# that differs in the fourth alone would install beside the one it should
# replace: a hotfix raises the third number instead.
set(NEMUSUZU_VERSION_NUMBERS "")
foreach(index RANGE 3)
  string(JSON number ERROR_VARIABLE error GET "${facts_json}" version ${index})
  if(error OR NOT number MATCHES "^[0-9]+$" OR number GREATER 65535)
    nemusuzu_facts_fail("version must be four whole numbers of 0 to 65535")
  endif()
  list(APPEND NEMUSUZU_VERSION_NUMBERS ${number})
endforeach()
list(GET NEMUSUZU_VERSION_NUMBERS 0 NEMUSUZU_VERSION_MAJOR)
list(GET NEMUSUZU_VERSION_NUMBERS 1 NEMUSUZU_VERSION_MINOR)
list(GET NEMUSUZU_VERSION_NUMBERS 2 NEMUSUZU_VERSION_PATCH)
list(GET NEMUSUZU_VERSION_NUMBERS 3 NEMUSUZU_VERSION_BUILD)
if(NEMUSUZU_VERSION_MAJOR GREATER 255 OR NEMUSUZU_VERSION_MINOR GREATER 255)
  nemusuzu_facts_fail("Windows Installer takes at most 255 for the first two version numbers")
endif()
if(NOT NEMUSUZU_VERSION_BUILD EQUAL 0)
  nemusuzu_facts_fail("the fourth version number must be 0: Windows Installer compares only the first \
three, so a release that differs in the fourth alone would install beside the installed one; raise the \
third number for a hotfix")
endif()
list(JOIN NEMUSUZU_VERSION_NUMBERS "." NEMUSUZU_VERSION)

# The texts, by their names in facts.json and in every generated file.
set(nemusuzu_text_facts
  productName PRODUCT_NAME companyName COMPANY_NAME copyright COPYRIGHT fileDescription FILE_DESCRIPTION
  internalName INTERNAL_NAME comments COMMENTS programFile PROGRAM_FILE releaseName RELEASE_NAME
  shortcutName SHORTCUT_NAME makerFolder MAKER_FOLDER productFolder PRODUCT_FOLDER siteHost SITE_HOST registerPage REGISTER_PAGE inquiryPage INQUIRY_PAGE
  upgradeCode UPGRADE_CODE codeNamespace CODE_NAMESPACE protectedFolderSddl PROTECTED_FOLDER_SDDL
  newerVersionMessage NEWER_VERSION_MESSAGE productNameEn PRODUCT_NAME_EN companyNameEn COMPANY_NAME_EN
  copyrightEn COPYRIGHT_EN wingetId WINGET_ID languageTag LANGUAGE_TAG installRoot INSTALL_ROOT
  packageCacheFolder PACKAGE_CACHE_FOLDER logFolder LOG_FOLDER setupFile SETUP_FILE packageFile PACKAGE_FILE
  archiveFile ARCHIVE_FILE billFile BILL_FILE setupLogFile SETUP_LOG_FILE)
set(nemusuzu_text_names "")
while(nemusuzu_text_facts)
  list(POP_FRONT nemusuzu_text_facts key name)
  string(JSON value ERROR_VARIABLE error GET "${facts_json}" ${key})
  if(error OR value STREQUAL "")
    nemusuzu_facts_fail("no text \"${key}\"")
  endif()
  set(NEMUSUZU_${name} "${value}")
  list(APPEND nemusuzu_text_names ${name})
endwhile()
# The release's file names and the setup program's log: {releaseName} and
# {version} filled in (the generated facts.json holds them filled in too).
# With the folders the product makes, each is one name in a folder.
set(nemusuzu_file_names SETUP_FILE PACKAGE_FILE ARCHIVE_FILE BILL_FILE SETUP_LOG_FILE)
foreach(name IN LISTS nemusuzu_file_names)
  string(REPLACE "{releaseName}" "${NEMUSUZU_RELEASE_NAME}" value "${NEMUSUZU_${name}}")
  string(REPLACE "{version}" "${NEMUSUZU_VERSION}" NEMUSUZU_${name} "${value}")
endforeach()
foreach(name IN LISTS nemusuzu_file_names ITEMS MAKER_FOLDER PRODUCT_FOLDER PACKAGE_CACHE_FOLDER LOG_FOLDER
    PROGRAM_FILE RELEASE_NAME)
  if(NEMUSUZU_${name} MATCHES "[][\\/:*?\"<>|{}$'%]" OR NEMUSUZU_${name} MATCHES "^[ .]|[ .]$")
    nemusuzu_facts_fail("${NEMUSUZU_${name}}: a file or folder name holds none of \\ / : * ? \" < > | [ ] { } $ ' % \
and neither starts nor ends with a space or a dot")
  endif()
endforeach()

# The language and code page of every text the product shows or writes (the
# compiler's execution character set, the version blocks, the package's
# tables and the guide), and the version block's string table named by them.
foreach(pair "languageId;LANGUAGE_ID" "codePage;CODE_PAGE")
  list(GET pair 0 key)
  list(GET pair 1 name)
  string(JSON value ERROR_VARIABLE error GET "${facts_json}" ${key})
  if(error OR NOT value MATCHES "^[0-9]+$" OR value GREATER 65535)
    nemusuzu_facts_fail("${key} must be a whole number of 0 to 65535")
  endif()
  set(NEMUSUZU_${name} ${value})
endforeach()
math(EXPR NEMUSUZU_PRIMARY_LANGUAGE "${NEMUSUZU_LANGUAGE_ID} & 1023")
math(EXPR NEMUSUZU_SUB_LANGUAGE "${NEMUSUZU_LANGUAGE_ID} >> 10")
math(EXPR language_hex "${NEMUSUZU_LANGUAGE_ID} + 65536" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR code_page_hex "${NEMUSUZU_CODE_PAGE} + 65536" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${language_hex}" 3 4 language_hex)
string(SUBSTRING "${code_page_hex}" 3 4 code_page_hex)
string(TOUPPER "${language_hex}${code_page_hex}" NEMUSUZU_STRING_BLOCK)
if(NOT NEMUSUZU_LANGUAGE_TAG MATCHES "^[a-z][a-z]-[A-Z][A-Z]$")
  nemusuzu_facts_fail("languageTag must be a language and a region, as ja-JP")
endif()

# winget's identifier (Publisher.Package, as winget-pkgs spells it) and the
# folder its manifests go in there: manifests/<first letter>/<each part>.
if(NOT NEMUSUZU_WINGET_ID MATCHES "^[A-Za-z0-9][A-Za-z0-9_-]*(\\.[A-Za-z0-9][A-Za-z0-9_-]*)+$")
  nemusuzu_facts_fail("wingetId must be dot-separated parts of letters, digits, _ and -")
endif()
string(SUBSTRING "${NEMUSUZU_WINGET_ID}" 0 1 first)
string(TOLOWER "${first}" first)
string(REPLACE "." "/" parts "${NEMUSUZU_WINGET_ID}")
set(NEMUSUZU_WINGET_FOLDER "manifests/${first}/${parts}")

# The default install folder: makerFolder\productFolder (INSTALL_SUBFOLDER)
# under a folder of Windows Installer's, the same folder to the setup
# program (NSIS's name for it). A 32-bit package knows only the 32-bit
# Program Files.
set(nemusuzu_install_roots "ProgramFilesFolder;$PROGRAMFILES")
list(FIND nemusuzu_install_roots "${NEMUSUZU_INSTALL_ROOT}" at)
if(NOT at EQUAL 0)
  nemusuzu_facts_fail("installRoot must be ProgramFilesFolder, the 32-bit Program Files")
endif()
math(EXPR at "${at} + 1")
list(GET nemusuzu_install_roots ${at} nemusuzu_install_root_nsis)
list(APPEND nemusuzu_text_names WINGET_FOLDER STRING_BLOCK)

# Derived from the maker's and the product's folder names: the data folder
# (under the all-users application data) and the registry key (under HKLM
# and HKCU), each generated file and the generated facts.json alike (both
# names are checked above as folder names).
set(NEMUSUZU_DATA_FOLDER "${NEMUSUZU_MAKER_FOLDER}\\${NEMUSUZU_PRODUCT_FOLDER}")
set(NEMUSUZU_REGISTRY_KEY "Software\\${NEMUSUZU_DATA_FOLDER}")
set(NEMUSUZU_INSTALL_SUBFOLDER "${NEMUSUZU_MAKER_FOLDER}\\${NEMUSUZU_PRODUCT_FOLDER}")
list(APPEND nemusuzu_text_names DATA_FOLDER REGISTRY_KEY INSTALL_SUBFOLDER)
# (CMake's expressions have no counted repeats: the length says the rest.)
string(LENGTH "${NEMUSUZU_UPGRADE_CODE}" length)
if(NOT NEMUSUZU_UPGRADE_CODE MATCHES "^{[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+}$" OR NOT length EQUAL 38)
  nemusuzu_facts_fail("upgradeCode must be a GUID in braces, upper case")
endif()

# The refusal of a newer installed version: one text that the setup program
# and the package both show, with the product's name and this version
# filled in here (the generated facts.json holds it filled in too).
foreach(part "productName;${NEMUSUZU_PRODUCT_NAME}" "version;${NEMUSUZU_VERSION}")
  list(GET part 0 key)
  list(GET part 1 value)
  if(NOT NEMUSUZU_NEWER_VERSION_MESSAGE MATCHES "{${key}}")
    nemusuzu_facts_fail("newerVersionMessage must name {${key}}")
  endif()
  string(REPLACE "{${key}}" "${value}" NEMUSUZU_NEWER_VERSION_MESSAGE "${NEMUSUZU_NEWER_VERSION_MESSAGE}")
endforeach()
# Windows Installer formats brackets and braces; quotes and backslashes
# would need escaping in the generated JSON.
foreach(character "[" "]" "{" "}" "\"" "\\")
  string(FIND "${NEMUSUZU_NEWER_VERSION_MESSAGE}" "${character}" at)
  if(NOT at EQUAL -1)
    nemusuzu_facts_fail("newerVersionMessage must hold no brackets, braces, quotes or backslashes")
  endif()
endforeach()

# The access list of every folder the product makes (the package's
# MsiLockPermissionsEx rows, the setup program's own folders), by SID, not
# by localized account names: owner Administrators, a protected list with
# full control for SYSTEM and Administrators, read and run for Users. The
# writable-folder rule trusts the SIDs it gives write access.
if(NOT NEMUSUZU_PROTECTED_FOLDER_SDDL MATCHES "^O:[A-Z]+D:PAI?(\\([A-Z]+;[A-Z]*;[A-Za-z0-9]+;;;[A-Z]+\\))+$")
  nemusuzu_facts_fail("protectedFolderSddl must be an owner and a protected access list of SID abbreviations")
endif()

# The installed files, and the exit codes by name.
set(NEMUSUZU_INSTALLED_FILES "")
string(JSON count LENGTH "${facts_json}" installedFiles)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${facts_json}" installedFiles ${index} name)
  list(APPEND NEMUSUZU_INSTALLED_FILES "${name}")
endforeach()
set(nemusuzu_exit_names "")
string(JSON count LENGTH "${facts_json}" exitCodes)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${facts_json}" exitCodes ${index} name)
  string(JSON code GET "${facts_json}" exitCodes ${index} code)
  set(NEMUSUZU_EXIT_${name} ${code})
  list(APPEND nemusuzu_exit_names ${name})
endforeach()

# The generated files. Each writer escapes for its own language.
set(NEMUSUZU_FACTS_DIR ${CMAKE_BINARY_DIR}/product)
set(NEMUSUZU_FACTS_HEADER ${NEMUSUZU_FACTS_DIR}/ProductFacts.h)
set(NEMUSUZU_FACTS_NSH ${NEMUSUZU_FACTS_DIR}/facts.nsh)
set(NEMUSUZU_FACTS_SH ${NEMUSUZU_FACTS_DIR}/facts.sh)
set(NEMUSUZU_FACTS_JSON ${NEMUSUZU_FACTS_DIR}/facts.json)

set(header "#pragma once\n// Generated from product/facts.json by cmake/ProductFacts.cmake; edit that file.\n")
set(nsh "; Generated from product/facts.json by cmake/ProductFacts.cmake; edit that file.\n")
set(sh "# Generated from product/facts.json by cmake/ProductFacts.cmake; edit that file.\n")
foreach(name MAJOR MINOR PATCH BUILD)
  string(APPEND header "#define NEMUSUZU_VERSION_${name} ${NEMUSUZU_VERSION_${name}}\n")
  string(APPEND nsh "!define NEMUSUZU_VERSION_${name} ${NEMUSUZU_VERSION_${name}}\n")
  string(APPEND sh "NEMUSUZU_VERSION_${name}=${NEMUSUZU_VERSION_${name}}\n")
endforeach()
list(JOIN NEMUSUZU_VERSION_NUMBERS ", " binary)
string(APPEND header "#define NEMUSUZU_VERSION_BINARY ${binary}\n")
foreach(pair "VERSION;${NEMUSUZU_VERSION}" "FILE_VERSION;${NEMUSUZU_VERSION}" "PRODUCT_VERSION;${NEMUSUZU_VERSION}")
  list(GET pair 0 name)
  list(GET pair 1 value)
  string(APPEND header "#define NEMUSUZU_${name} \"${value}\"\n")
  string(APPEND nsh "!define NEMUSUZU_${name} \"${value}\"\n")
  string(APPEND sh "NEMUSUZU_${name}=${value}\n")
endforeach()
foreach(name IN LISTS nemusuzu_text_names)
  set(value "${NEMUSUZU_${name}}")
  string(REPLACE "\\" "\\\\" c_value "${value}")
  string(REPLACE "\"" "\\\"" c_value "${c_value}")
  string(APPEND header "#define NEMUSUZU_${name} \"${c_value}\"\n")
  string(REPLACE "$" "$$" nsh_value "${value}")
  string(REPLACE "\"" "$\\\"" nsh_value "${nsh_value}")
  string(APPEND nsh "!define NEMUSUZU_${name} \"${nsh_value}\"\n")
  string(REPLACE "'" "'\\''" sh_value "${value}")
  string(APPEND sh "NEMUSUZU_${name}='${sh_value}'\n")
endforeach()
foreach(name LANGUAGE_ID CODE_PAGE PRIMARY_LANGUAGE SUB_LANGUAGE)
  string(APPEND header "#define NEMUSUZU_${name} ${NEMUSUZU_${name}}\n")
  string(APPEND nsh "!define NEMUSUZU_${name} ${NEMUSUZU_${name}}\n")
  string(APPEND sh "NEMUSUZU_${name}=${NEMUSUZU_${name}}\n")
endforeach()
# NSIS's own name of the install root, a variable that it expands.
string(REPLACE "$" "$$" nsh_value "${NEMUSUZU_INSTALL_SUBFOLDER}")
string(APPEND nsh "!define NEMUSUZU_DEFAULT_INSTALL_FOLDER \"${nemusuzu_install_root_nsis}\\${nsh_value}\"\n")
foreach(name IN LISTS nemusuzu_exit_names)
  string(APPEND header "#define NEMUSUZU_EXIT_${name} ${NEMUSUZU_EXIT_${name}}\n")
  string(APPEND nsh "!define NEMUSUZU_EXIT_${name} ${NEMUSUZU_EXIT_${name}}\n")
  string(APPEND sh "NEMUSUZU_EXIT_${name}=${NEMUSUZU_EXIT_${name}}\n")
endforeach()
list(JOIN NEMUSUZU_INSTALLED_FILES "' '" files)
string(APPEND sh "NEMUSUZU_INSTALLED_FILES=('${files}')\n")
string(JSON json SET "${facts_json}" versionString "\"${NEMUSUZU_VERSION}\"")
string(JSON json SET "${json}" newerVersionMessage "\"${NEMUSUZU_NEWER_VERSION_MESSAGE}\"")
foreach(pair "dataFolder;DATA_FOLDER" "registryKey;REGISTRY_KEY" "setupFile;SETUP_FILE" "packageFile;PACKAGE_FILE"
    "archiveFile;ARCHIVE_FILE" "billFile;BILL_FILE" "setupLogFile;SETUP_LOG_FILE" "wingetFolder;WINGET_FOLDER"
    "stringBlock;STRING_BLOCK" "installSubfolder;INSTALL_SUBFOLDER")
  list(GET pair 0 key)
  list(GET pair 1 name)
  string(REPLACE "\\" "\\\\" value "${NEMUSUZU_${name}}")
  string(JSON json SET "${json}" ${key} "\"${value}\"")
endforeach()

# Written only when they change, so a configure alone rebuilds nothing.
file(CONFIGURE OUTPUT ${NEMUSUZU_FACTS_HEADER} CONTENT "${header}" @ONLY)
file(CONFIGURE OUTPUT ${NEMUSUZU_FACTS_NSH} CONTENT "${nsh}" @ONLY)
file(CONFIGURE OUTPUT ${NEMUSUZU_FACTS_SH} CONTENT "${sh}" @ONLY)
file(CONFIGURE OUTPUT ${NEMUSUZU_FACTS_JSON} CONTENT "${json}\n" @ONLY)
unset(header)
unset(nsh)
unset(sh)
unset(json)
unset(facts_json)
