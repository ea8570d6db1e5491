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

# The helpers that do not know the system: temporary folders, file bytes,
# test rasters (support/LinuxTestSupport.cpp has the rest).
add_library(lumistrand_windows_testsupport STATIC support/TestSupport.cpp)
target_link_libraries(lumistrand_windows_testsupport PUBLIC lumistrand_barcode PRIVATE lumistrand_windows_test_settings)

# The encoders, the geometry, the rendering, the vector drawing, the number
# texts and the figures: nothing in them knows the system.
lumistrand_add_windows_test(windows_engine_tests
  SOURCES barcode/BarGeometryTest.cpp barcode/BarcodeImageTest.cpp barcode/Ean13Test.cpp barcode/GlyphCacheTest.cpp
    barcode/PlanRenderTest.cpp barcode/RenderBarcodeTest.cpp barcode/RenderFailureTest.cpp
    barcode/SuggestWidthTest.cpp barcode/SymbolDrawingTest.cpp barcode/SymbolEncodersTest.cpp barcode/ValueRulesTest.cpp
    settings/BarcodeFiguresTest.cpp settings/DecimalTextTest.cpp settings/OutputImageTest.cpp
    settings/SymbolFiguresTest.cpp imagefile/ClipboardBlockTest.cpp
    imagefile/VectorTextTest.cpp
  LIBS lumistrand_figures lumistrand_windows_testsupport)

# The image writers and the encoders' byte sinks, their files read back by
# libpng and libjpeg.
lumistrand_add_windows_test(windows_writer_tests
  SOURCES imagefile/ByteSinkTest.cpp imagefile/JpegWriterTest.cpp imagefile/PngWriterTest.cpp imagefile/SaveImageFileTest.cpp
    imagefile/RecordedResolutionTest.cpp imagefile/TgaWriterTest.cpp imagefile/ImageFileReading.cpp
  LIBS lumistrand_engine lumistrand_windows_testsupport PNG::PNG JPEG::JPEG)
# The Targa file records the version the program calls itself.
target_compile_definitions(windows_writer_tests PRIVATE LUMISTRAND_PROJECT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  LUMISTRAND_PROJECT_VERSION_MINOR=${PROJECT_VERSION_MINOR})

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

# How the command-line tests start the program: CreateProcessW with pipes,
# the arguments' shell words quoted for the C runtime.
add_library(lumistrand_windows_cli_process STATIC cli/WindowsCliProcess.cpp)
target_link_libraries(lumistrand_windows_cli_process PUBLIC lumistrand_windows_testsupport lumistrand_platform
  PRIVATE lumistrand_windows_test_settings)
target_compile_definitions(lumistrand_windows_cli_process PUBLIC LUMISTRAND_CLI_PATH="$<TARGET_FILE:lumistrand-cli>")

# nlohmann's JSON parser is header-only: the cross compiler is shown the
# host's copy of it alone, not the rest of /usr/include.
set(host_json ${CMAKE_CURRENT_BINARY_DIR}/host-json)
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "the command-line tests read JSON with nlohmann's parser (package nlohmann-json3-dev)")
endif()
file(MAKE_DIRECTORY ${host_json})
file(CREATE_LINK /usr/include/nlohmann ${host_json}/nlohmann SYMBOLIC)

# The cases of the command-line tests that both systems run: the options,
# the runs, the formats, --info and the symbologies' figures.
lumistrand_add_windows_test(windows_cli_common_tests
  SOURCES cli/CliOptionsTest.cpp cli/CliRunTest.cpp cli/CliFormatsTest.cpp cli/CliInfoTest.cpp
    cli/CliSymbologyInfoTest.cpp cli/CliUsageTest.cpp cli/CliScanCheckTest.cpp
  LIBS lumistrand_cli_options lumistrand_windows_cli_process)
target_include_directories(windows_cli_common_tests SYSTEM PRIVATE ${host_json})
# GCC 12 at -O2 takes some std::string sums for writes past the short
# string's buffer, a false alarm of its own (as in the Linux build's tests).
target_compile_options(windows_cli_common_tests PRIVATE
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread>")
add_dependencies(windows_cli_common_tests lumistrand-cli)

# The dialog's logic through the scripted window: the width it suggests, and the figures line.
lumistrand_add_windows_test(windows_dialog_tests
  SOURCES settings/SuggestedWidthTest.cpp app/FiguresLineTest.cpp
  LIBS lumistrand_dialog lumistrand_scripted_host)

# The zip as a user gets it: unpacked into an empty folder, its programs run
# with nothing else (a script on the Linux side: zbar reads what it wrote).
add_test(NAME windows_package_zip
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/windows_zip_test.sh
    ${PROJECT_BINARY_DIR}/lumistrand-${PROJECT_VERSION}-windows-x64.zip ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    ${LUMISTRAND_WINE_RUN} ${PROJECT_BINARY_DIR}/.wine)
set_tests_properties(windows_package_zip PROPERTIES TIMEOUT 300)

# The same settings give the same pixels from the Linux program and the
# Windows one, both taking the face Wine's Fonts key names for Liberation
# Sans; run by bash on the Linux side. The face of croscore (Arimo), which
# fontconfig may take for Arial, shows that the comparison sees the face.
if(LUMISTRAND_LINUX_BUILD)
  add_test(NAME windows_linux_same_pixels
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/windows_linux_pixels_test.sh
      ${LUMISTRAND_LINUX_BUILD}/lumistrand-cli $<TARGET_FILE:lumistrand-cli> ${LUMISTRAND_WINE_RUN}
      ${PROJECT_BINARY_DIR}/.wine /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
      /usr/share/fonts/truetype/croscore)
  set_tests_properties(windows_linux_same_pixels PROPERTIES TIMEOUT 300)
endif()

# The scan check with the reader the Windows build has.
lumistrand_add_windows_test(windows_scan_check_tests
  SOURCES settings/ZbarScanCheckTest.cpp
  LIBS lumistrand_figures)
