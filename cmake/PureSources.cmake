# The sources that include no <windows.h>, relative to the project's root,
# per layer. The Windows build compiles them into the layers' libraries with
# the rest; the native sanitizer and fuzz build (tests/native) compiles only
# these. One list for both builds.
set(NEMUSUZU_PURE_RUNTIME_SOURCES
  src/runtime/AnsiString.cpp src/runtime/CommandLine.cpp src/runtime/Exception.cpp src/runtime/TypeName.cpp)
set(NEMUSUZU_PURE_COMMON_SOURCES
  src/common/KRNAnsiText.cpp src/common/KRNAnsiTextCP932.cpp src/common/KRNClass.cpp src/common/KRNException.cpp
  src/common/KRNGlobalVars.cpp src/common/KRNMsg.cpp src/common/KRNSharedFunctions.cpp)
set(NEMUSUZU_PURE_ABOUT_SOURCES src/about/VersionText.cpp)
set(NEMUSUZU_PURE_SETUPFRONT_SOURCES src/setupfront/SetupCommandLine.cpp)
set(NEMUSUZU_PURE_SOURCES
  ${NEMUSUZU_PURE_RUNTIME_SOURCES} ${NEMUSUZU_PURE_COMMON_SOURCES} ${NEMUSUZU_PURE_ABOUT_SOURCES}
  ${NEMUSUZU_PURE_SETUPFRONT_SOURCES})

# The unit tests of that code, which need no windows either: the Windows
# build runs them under Wine with the rest of their layer's tests, the
# native build under the sanitizers. One list for both builds.
set(NEMUSUZU_PURE_RUNTIME_TESTS
  tests/unit/runtime/CommandLineTest.cpp tests/unit/runtime/TrimTest.cpp tests/unit/runtime/HexTextTest.cpp
  tests/unit/runtime/TypeNameTest.cpp tests/unit/runtime/UniqueHandleTest.cpp)
set(NEMUSUZU_PURE_COMMON_TESTS
  tests/unit/common/CommonTestSupport.cpp tests/unit/common/KRNExceptionTest.cpp tests/unit/common/KRNMsgTest.cpp
  tests/unit/common/KExceptionMsgTest.cpp tests/unit/common/TextRoutinesTest.cpp)
set(NEMUSUZU_PURE_ABOUT_TESTS tests/unit/about/VersionTextTest.cpp)
set(NEMUSUZU_PURE_SETUPFRONT_TESTS tests/unit/setupfront/SetupCommandLineTest.cpp)

# Sets out_var to the pure sources (or tests) of one layer as full paths.
function(nemusuzu_pure_sources out_var layer_list)
  list(TRANSFORM ${layer_list} PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE paths)
  set(${out_var} ${paths} PARENT_SCOPE)
endfunction()
