# A processor fault in a dialog's handler is raised as an error where it
# happens (RaiseFaultsIn, src/runtime/ProcessorFault.h), but only in code
# built with -fnon-call-exceptions: elsewhere the compiler keeps no unwind
# entry at an instruction that faults, and the error would end in
# std::terminate. Built so: the libraries that hold the handlers, not the
# whole program, which would not keep to the size budget.
#
# nemusuzu_raise_faults_in(LIBRARY) builds the static library so and has
# the program's link gather its code (see below).
function(nemusuzu_raise_faults_in library)
  target_compile_options(${library} PRIVATE -fnon-call-exceptions)
  set_property(GLOBAL APPEND PROPERTY NEMUSUZU_FAULT_RAISING_LIBRARIES ${library})
endfunction()

# The program's linker script: ld's own script for programs, read from the
# ld that g++ runs, with those libraries' code gathered inside .text, between
# the two symbols that RunProgram hands to RaiseFaultsIn. A section of its
# own would cost the rest of a 512-byte file block. Written once every
# library has been declared: the top-level list calls it last.
set(NEMUSUZU_PROGRAM_LINKER_SCRIPT ${PROJECT_BINARY_DIR}/program.ld)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld
  OUTPUT_VARIABLE nemusuzu_ld OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${nemusuzu_ld} --verbose
  OUTPUT_VARIABLE nemusuzu_ld_verbose COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\n=+\n(.*)\n=+\n" nemusuzu_ld_script "${nemusuzu_ld_verbose}")
set(NEMUSUZU_LD_DEFAULT_SCRIPT "${CMAKE_MATCH_1}")
if(NOT NEMUSUZU_LD_DEFAULT_SCRIPT MATCHES "Default linker script, for normal executables")
  message(FATAL_ERROR "${nemusuzu_ld} --verbose shows no default linker script")
endif()

# Puts TEXT after the text AFTER in the script held by the variable named
# VARIABLE, and stops the configuration when the script no longer holds
# AFTER once.
function(nemusuzu_ld_script_add_after variable after text)
  string(FIND "${${variable}}" "${after}" at)
  string(FIND "${${variable}}" "${after}" last REVERSE)
  if(at EQUAL -1 OR NOT at EQUAL last)
    message(FATAL_ERROR "ld's default linker script no longer holds this once:\n${after}")
  endif()
  string(REPLACE "${after}" "${after}${text}" changed "${${variable}}")
  set(${variable} "${changed}" PARENT_SCOPE)
endfunction()

function(nemusuzu_write_program_linker_script)
  get_property(libraries GLOBAL PROPERTY NEMUSUZU_FAULT_RAISING_LIBRARIES)
  set(inputs "")
  foreach(library IN LISTS libraries)
    string(APPEND inputs "    *$<TARGET_FILE_NAME:${library}>:*(.text .text$* .text.*)\n")
  endforeach()
  set(script "${NEMUSUZU_LD_DEFAULT_SCRIPT}")
  # Before the rest of the code: ld puts an input section where its first
  # matching pattern is.
  nemusuzu_ld_script_add_after(script "    KEEP (*(SORT_NONE(.init)))\n"
"    /* The code built with -fnon-call-exceptions (cmake/FaultRaisingCode.cmake). */
    _RaisingCodeBegin = .;
${inputs}    _RaisingCodeEnd = .;
")
  file(GENERATE OUTPUT ${NEMUSUZU_PROGRAM_LINKER_SCRIPT} CONTENT
"/* Written by cmake/FaultRaisingCode.cmake from ld's default script. */
${script}
")
endfunction()
