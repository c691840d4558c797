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

# The linker script that puts those libraries' code in a section of its own,
# between the two symbols that RunProgram hands to RaiseFaultsIn. Written
# once every library has been declared: the top-level list calls it last.
set(NEMUSUZU_FAULT_RAISING_SCRIPT ${PROJECT_BINARY_DIR}/fault-raising-code.ld)
function(nemusuzu_write_fault_raising_script)
  get_property(libraries GLOBAL PROPERTY NEMUSUZU_FAULT_RAISING_LIBRARIES)
  set(inputs "")
  foreach(library IN LISTS libraries)
    string(APPEND inputs "    *$<TARGET_FILE_NAME:${library}>:*(.text .text$* .text.*)\n")
  endforeach()
  file(GENERATE OUTPUT ${NEMUSUZU_FAULT_RAISING_SCRIPT} CONTENT
"/* Written by cmake/FaultRaisingCode.cmake: the code built with
   -fnon-call-exceptions, in a section of its own. */
SECTIONS
{
  .textnce BLOCK(__section_alignment__) :
  {
    _RaisingCodeBegin = .;
${inputs}    _RaisingCodeEnd = .;
  }
}
INSERT AFTER .text;
")
endfunction()
