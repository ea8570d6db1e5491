# Tests that the plain build runs (see LUMISTRAND_TESTS at the top); each
# carries the label "plain".

if(TARGET lumistrand)
  add_test(NAME install_layout
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/install_layout_test.sh ${PROJECT_BINARY_DIR} ${LUMISTRAND_APPLICATION_ID})

  # The Debian package, built once by cpack from the built tree into a scratch
  # folder of its own, then checked for its contents and by lintian.
  set(package_scratch ${CMAKE_CURRENT_BINARY_DIR}/package-scratch)
  set(package_file ${package_scratch}/lumistrand_${PROJECT_VERSION}_amd64.deb)
  add_test(NAME package_build
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/package_build_test.sh ${PROJECT_BINARY_DIR} ${package_scratch}
      ${PROJECT_VERSION})
  add_test(NAME package_contents
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/package_contents_test.sh ${PROJECT_BINARY_DIR} ${package_scratch}
      ${PROJECT_VERSION} ${LUMISTRAND_APPLICATION_ID})
  add_test(NAME package_lintian COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/package_lintian_test.sh ${package_file})
  set_tests_properties(package_build PROPERTIES FIXTURES_SETUP lumistrand_package TIMEOUT 300)
  set_tests_properties(package_contents package_lintian PROPERTIES FIXTURES_REQUIRED lumistrand_package TIMEOUT 300)
endif()

get_property(plain_tests DIRECTORY PROPERTY TESTS)
if(plain_tests)
  set_tests_properties(${plain_tests} PROPERTIES LABELS plain)
endif()
