# Cross build for 32-bit Windows with MinGW-w64. The win32 thread model: the
# program is single-threaded, and the posix model would link winpthreads in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The binutils that the build calls itself (the delay-import step, the
# static libraries): each one is named here, and a missing one stops the
# configuration instead of failing later, or taking the host's.
foreach(tool ar dlltool nm objcopy objdump ranlib)
  string(TOUPPER ${tool} variable)
  find_program(CMAKE_${variable} i686-w64-mingw32-${tool} NO_CACHE)
  if(NOT CMAKE_${variable})
    message(FATAL_ERROR "i686-w64-mingw32-${tool} is missing: install binutils-mingw-w64-i686 "
      "(scripts/install-deps.sh does)")
  endif()
endforeach()
# Tests run under Wine through the project's wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
