# The digits are set in whichever Arial-compatible face fontconfig resolves,
# and each face has outlines and hinting of its own. Every test whose pixels
# come from the face runs again once per face Debian packages, with a private
# fontconfig configuration in the build folder that sees that face alone.

find_file(LUMISTRAND_METRIC_ALIASES 30-metric-aliases.conf
  PATHS /etc/fonts/conf.d /usr/share/fontconfig/conf.avail NO_DEFAULT_PATH)
find_program(LUMISTRAND_FC_MATCH fc-match)

# Face name, its family, its folder (package fonts-liberation,
# fonts-liberation2, fonts-croscore).
set(LUMISTRAND_TEST_FACES
  "liberation_sans_1|Liberation Sans|/usr/share/fonts/truetype/liberation"
  "liberation_sans_2|Liberation Sans|/usr/share/fonts/truetype/liberation2"
  "arimo|Arimo|/usr/share/fonts/truetype/croscore")

set(LUMISTRAND_FACE_CONFIGS "")
foreach(entry IN LISTS LUMISTRAND_TEST_FACES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 face)
  list(GET fields 1 family)
  list(GET fields 2 FACE_FOLDER)
  set(FACE_CACHE "${PROJECT_BINARY_DIR}/faces/${face}/cache")
  set(METRIC_ALIASES "${LUMISTRAND_METRIC_ALIASES}")
  set(config "${PROJECT_BINARY_DIR}/faces/${face}/fonts.conf")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/OneFace.conf.in ${config} @ONLY)
  list(APPEND LUMISTRAND_FACE_CONFIGS "${face}|${config}")

  # A configuration that resolves to another face, or to none, would test
  # the wrong thing or fail for a reason far from the test: say so now.
  if(LUMISTRAND_FC_MATCH)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${config} ${LUMISTRAND_FC_MATCH} -f "%{family}|%{file}" Arial
      OUTPUT_VARIABLE resolved ERROR_QUIET RESULT_VARIABLE status)
    string(FIND "${resolved}" "${family}|${FACE_FOLDER}/" at)
    if(NOT status EQUAL 0 OR NOT at EQUAL 0)
      message(WARNING "The tests in ${face} need ${family} in ${FACE_FOLDER} "
        "(scripts/install-deps.sh installs it); fontconfig resolves Arial there to \"${resolved}\"")
    endif()
  endif()
endforeach()

# lumistrand_add_face_tests(NAME COMMAND command... [ENVIRONMENT entries...]):
# the command registered once per face as NAME_in_FACE.
function(lumistrand_add_face_tests name)
  cmake_parse_arguments(ARG "" "" "COMMAND;ENVIRONMENT" ${ARGN})
  foreach(entry IN LISTS LUMISTRAND_FACE_CONFIGS)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 face)
    list(GET fields 1 config)
    add_test(NAME ${name}_in_${face} COMMAND ${ARG_COMMAND})
    # A filter that no longer names a test would pass without testing.
    # Whole suites, started early (see the soak's COST).
    set_tests_properties(${name}_in_${face} PROPERTIES TIMEOUT 300 COST 100
      ENVIRONMENT "FONTCONFIG_FILE=${config}"
      FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
    if(ARG_ENVIRONMENT)
      set_property(TEST ${name}_in_${face} APPEND PROPERTY ENVIRONMENT ${ARG_ENVIRONMENT})
    endif()
  endforeach()
endfunction()
