# The tests of the Windows programs, built by the cross build and run under
# Wine (the toolchain makes scripts/wine-run.sh the emulator, which ctest puts
# in front of every test program).

# A Linux build of the same sources, whose programs the cross-checks compare
# the Windows programs with; those checks are not defined without it.
set(LUMISTRAND_LINUX_BUILD "" CACHE PATH "A Linux build folder of the same sources, for the cross-checks")

find_package(GTest REQUIRED)
include(GoogleTest)

add_library(lumistrand_windows_test_settings INTERFACE)
target_include_directories(lumistrand_windows_test_settings INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(lumistrand_windows_test_settings INTERFACE ${LUMISTRAND_WARNINGS})
target_compile_definitions(lumistrand_windows_test_settings INTERFACE
  LUMISTRAND_PROJECT_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}"
  LUMISTRAND_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
  LUMISTRAND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

add_library(lumistrand_windows_test_headers OBJECT support/PrecompiledHeaders.cpp)
target_link_libraries(lumistrand_windows_test_headers PRIVATE lumistrand_windows_test_settings GTest::gtest)
target_precompile_headers(lumistrand_windows_test_headers PRIVATE
  <gtest/gtest.h> <algorithm> <cstdint> <cstdio> <filesystem> <functional> <memory> <string> <vector>)

# lumistrand_add_windows_test(NAME SOURCES... LIBS libs...): one GoogleTest
# program, one ctest. A Wine process costs little once the server runs, but
# sharding would only multiply that for programs this quick.
function(lumistrand_add_windows_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumistrand_windows_test_settings ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM lumistrand_windows_test_headers)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# The encoders, the geometry, the vector drawing and the figures: nothing
# in them knows the system.
lumistrand_add_windows_test(windows_engine_tests
  SOURCES barcode/Ean13Test.cpp barcode/RenderFailureTest.cpp barcode/SuggestWidthTest.cpp
    barcode/SymbolDrawingTest.cpp barcode/ValueRulesTest.cpp settings/BarcodeFiguresTest.cpp
    settings/SuggestedWidthTest.cpp settings/SymbolFiguresTest.cpp imagefile/ClipboardBlockTest.cpp
    imagefile/VectorTextTest.cpp
  LIBS lumistrand_figures)

# Where the digits' face comes from on Windows.
lumistrand_add_windows_test(windows_face_file_tests
  SOURCES platform/WindowsFaceFileTest.cpp
  LIBS lumistrand_platform)

# Saving on Windows: files replaced whole or refused and kept, names of any
# script and length, the batch's folder; and lumistrand-cli cut short
# mid-save, its UTF-8 arguments and messages.
lumistrand_add_windows_test(windows_output_file_tests
  SOURCES imagefile/WindowsOutputFileTest.cpp support/WindowsTestFolder.cpp
  LIBS lumistrand_imagefile)
lumistrand_add_windows_test(windows_cli_tests
  SOURCES cli/WindowsCliTest.cpp support/WindowsTestFolder.cpp
  LIBS)
target_compile_definitions(windows_cli_tests PRIVATE LUMISTRAND_CLI_PATH="$<TARGET_FILE:lumistrand-cli>")
add_dependencies(windows_cli_tests lumistrand-cli)
# Ctrl+C typed at the program's console: Wine gives a console only on a
# terminal, so a script on the Linux side types it into a pseudo-terminal.
add_test(NAME windows_cli_ctrl_c
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/cli/windows_ctrl_c_test.py $<TARGET_FILE:lumistrand-cli>
    ${LUMISTRAND_WINE_RUN} ${PROJECT_BINARY_DIR}/.wine)
set_tests_properties(windows_cli_ctrl_c PROPERTIES TIMEOUT 300)

# The zip as a user gets it: unpacked into an empty folder, its programs run
# with nothing else (a script on the Linux side: zbar reads what it wrote).
add_test(NAME windows_package_zip
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/windows_zip_test.sh
    ${PROJECT_BINARY_DIR}/lumistrand-${PROJECT_VERSION}-windows-x64.zip ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    ${LUMISTRAND_WINE_RUN} ${PROJECT_BINARY_DIR}/.wine)
set_tests_properties(windows_package_zip PROPERTIES TIMEOUT 300)

# The scan check with the reader the Windows build has.
lumistrand_add_windows_test(windows_scan_check_tests
  SOURCES settings/ZbarScanCheckTest.cpp
  LIBS lumistrand_figures)
