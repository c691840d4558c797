# The program's version is written once, as NEMUSUZU_FILE_VERSION in
# resources/VersionInfo.h (package.sh reads it there too). This sets
# NEMUSUZU_VERSION from it and stops the configuration when a copy that the
# resource compiler or Windows needs in another form disagrees: the binary
# version of the version block and the manifest's assembly version. Editing
# either file configures again.
# Also runs as a script: cmake -DVERSION_INFO=... -DMANIFEST=... -P Version.cmake
function(nemusuzu_read_version out_var version_info manifest)
  file(STRINGS ${version_info} defines REGEX "^#define NEMUSUZU_")
  set(version "")
  set(binary "")
  foreach(line IN LISTS defines)
    if(line MATCHES "^#define NEMUSUZU_FILE_VERSION \"([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+)\"$")
      set(version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#define NEMUSUZU_VERSION_BINARY ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)$")
      set(binary "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
    endif()
  endforeach()
  if(version STREQUAL "")
    message(FATAL_ERROR "${version_info}: no NEMUSUZU_FILE_VERSION of four numbers")
  endif()
  if(NOT binary STREQUAL version)
    message(FATAL_ERROR "${version_info}: NEMUSUZU_VERSION_BINARY (${binary}) is not NEMUSUZU_FILE_VERSION (${version})")
  endif()
  file(READ ${manifest} text)
  if(NOT text MATCHES "<assemblyIdentity type=\"win32\" name=\"Kirnavo\\.Nemusuzu\" version=\"([0-9.]+)\"")
    message(FATAL_ERROR "${manifest}: no assembly version of Kirnavo.Nemusuzu")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "${manifest}: assembly version ${CMAKE_MATCH_1} is not NEMUSUZU_FILE_VERSION (${version})")
  endif()
  set(${out_var} ${version} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  nemusuzu_read_version(version ${VERSION_INFO} ${MANIFEST})
  message("version ${version}")
else()
  nemusuzu_read_version(NEMUSUZU_VERSION ${CMAKE_CURRENT_LIST_DIR}/../resources/VersionInfo.h
    ${CMAKE_CURRENT_LIST_DIR}/../resources/Nemusuzu.manifest)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/../resources/VersionInfo.h ${CMAKE_CURRENT_LIST_DIR}/../resources/Nemusuzu.manifest)
endif()
