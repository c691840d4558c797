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
# Another ld (an upgrade) is read anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${nemusuzu_ld})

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

# Takes the output section NAME out of the script held by the variable named
# VARIABLE and sets the variable named BODY to what its braces held.
function(nemusuzu_ld_script_take_section variable name body)
  set(head "  ${name} BLOCK(__section_alignment__) :\n  {\n")
  string(FIND "${${variable}}" "${head}" at)
  string(FIND "${${variable}}" "${head}" last REVERSE)
  if(at EQUAL -1 OR NOT at EQUAL last)
    message(FATAL_ERROR "ld's default linker script no longer holds this once:\n${head}")
  endif()
  string(LENGTH "${head}" head_length)
  math(EXPR body_at "${at} + ${head_length}")
  string(SUBSTRING "${${variable}}" ${body_at} -1 rest)
  string(FIND "${rest}" "\n  }\n" body_length)
  if(body_length EQUAL -1)
    message(FATAL_ERROR "ld's default linker script: ${name} has no closing brace of its own line")
  endif()
  string(SUBSTRING "${rest}" 0 ${body_length} taken)
  math(EXPR after_at "${body_length} + 5")
  string(SUBSTRING "${rest}" ${after_at} -1 after)
  string(SUBSTRING "${${variable}}" 0 ${at} before)
  set(${variable} "${before}${after}" PARENT_SCOPE)
  set(${body} "${taken}\n" PARENT_SCOPE)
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
  # The C run-time's start-up tables (.CRT, 56 bytes) and the thread-local
  # data's template (.tls, 8 bytes) would take a 512-byte file block each as
  # sections of their own. The tables are pointers that nothing writes once
  # the loader has relocated them: they go into .rdata. The template goes
  # into .data, at its start, where section-relative (SECREL32) references
  # to thread-local data count from. The TLS directory and the run-time find
  # both by the symbols around them, which keep their places.
  nemusuzu_ld_script_take_section(script .CRT start_up_tables)
  nemusuzu_ld_script_take_section(script .tls thread_data)
  nemusuzu_ld_script_add_after(script "  .data BLOCK(__section_alignment__) :\n  {\n" "${thread_data}")
  # The script names no .CRT$XD* (the thread-local data's initialisers, in
  # the run-time's tlssup): ld put them into .CRT as the name says; here
  # after the rest.
  nemusuzu_ld_script_add_after(script "  .rdata BLOCK(__section_alignment__) :\n  {\n"
    "${start_up_tables}    KEEP (*(SORT(.CRT$*)))\n")
  # The unwinder's tables (.eh_frame) are read-only data too: with .rdata
  # they take one file block less. The C run-time's start code registers
  # them by the symbol at the start of crtbegin.o's part, and they end at
  # crtend.o's zero word; the same pattern keeps them together in link
  # order, before the pseudo-relocation list that must end .rdata.
  nemusuzu_ld_script_take_section(script .eh_frame unwind_tables)
  nemusuzu_ld_script_add_after(script "*(SORT(.rdata$*))\n" "${unwind_tables}")
  file(GENERATE OUTPUT ${NEMUSUZU_PROGRAM_LINKER_SCRIPT} CONTENT
"/* Written by cmake/FaultRaisingCode.cmake from ld's default script. */
${script}
")
endfunction()
