# The native Windows window under Wine on a private X server: typing, the
# preview, Save, Copy and Escape, checked with zbarimg and xclip.
add_test(NAME win32_dialog
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/win32-dialog-test.sh $<TARGET_FILE:lumistrand> ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
# The first run makes the test's Wine prefix, which takes most of a minute
# on a busy machine; later runs take well under one.
set_tests_properties(win32_dialog PROPERTIES TIMEOUT 240)

# The app's own pieces that need no window: the Save dialog's paths and
# types, and the choices kept in the registry.
lumistrand_add_windows_test(windows_desktop_parts_tests
  SOURCES app/Win32DesktopPartsTest.cpp ${PROJECT_SOURCE_DIR}/app/Win32FileChooser.cpp
    ${PROJECT_SOURCE_DIR}/app/Win32RememberedChoices.cpp
  LIBS lumistrand_identity lumistrand_barcode lumistrand_platform comdlg32 advapi32)
