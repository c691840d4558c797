# The sources' time: what the zip's entries, the bill of materials and an
# untimestamped signature carry, so that two builds of one commit give the
# same bytes. SOURCE_DATE_EPOCH, else the last commit's time, else 1980. Read
# at every configure (build_all configures each time); the file changes only
# when the time does, so what depends on it is made again only then.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(NEMUSUZU_SOURCE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct OUTPUT_VARIABLE NEMUSUZU_SOURCE_EPOCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(NEMUSUZU_SOURCE_EPOCH "")
  endif()
endif()
if(NOT NEMUSUZU_SOURCE_EPOCH MATCHES "^[0-9]+$")
  set(NEMUSUZU_SOURCE_EPOCH 315532800)
endif()
set(NEMUSUZU_SOURCE_EPOCH_FILE ${CMAKE_BINARY_DIR}/source-epoch.txt)
file(CONFIGURE OUTPUT ${NEMUSUZU_SOURCE_EPOCH_FILE} CONTENT "${NEMUSUZU_SOURCE_EPOCH}\n")
