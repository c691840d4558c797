# The program's version: the four numbers of resources/VersionInfo.h, the one
# place that states them, as NEMUSUZU_VERSION ("1.0.0.0"). Editing the header
# configures again.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../resources/VersionInfo.h version_lines
  REGEX "^#define NEMUSUZU_VERSION_(MAJOR|MINOR|PATCH|BUILD) ")
set(NEMUSUZU_VERSION "")
foreach(field MAJOR MINOR PATCH BUILD)
  set(number "")
  foreach(line IN LISTS version_lines)
    if(line MATCHES "^#define NEMUSUZU_VERSION_${field} ([0-9]+)$")
      set(number ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(number STREQUAL "" OR number GREATER 65535)
    message(FATAL_ERROR "resources/VersionInfo.h: NEMUSUZU_VERSION_${field} is not a number from 0 to 65535")
  endif()
  list(APPEND NEMUSUZU_VERSION ${number})
endforeach()
list(JOIN NEMUSUZU_VERSION "." NEMUSUZU_VERSION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../resources/VersionInfo.h)
