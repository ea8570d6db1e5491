# `make package-windows`: lumistrand-<version>-windows-x64.zip in the build
# folder, holding both programs, zbar's DLL, the licences of the libraries
# in them and a short read-me, in a folder of the same name. The programs
# are linked statically (see the toolchain file) but for zbar, whose DLL
# sits beside them, so the unpacked folder is all they need. Built with
# everything else, since a test unpacks it.

set(package_name lumistrand-${PROJECT_VERSION}-windows-x64)
set(LUMISTRAND_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/${package_name}.zip)
set(package_root ${PROJECT_BINARY_DIR}/windows-package)
set(stage ${package_root}/${package_name})

# The read-me names the exact zbar source a user would rebuild the DLL from:
# the version that build-windows-deps.sh wrote into its mark.
set(deps_mark ${LUMISTRAND_WINDOWS_DEPS}/built-from-debian.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${deps_mark})
file(STRINGS ${deps_mark} zbar_built REGEX "^zbar [^ ]+$")
if(NOT zbar_built MATCHES "^zbar ([^ ]+)$")
  message(FATAL_ERROR "${deps_mark} names no zbar version; scripts/build-windows-deps.sh BUILD_DIR builds it again")
endif()
set(LUMISTRAND_ZBAR_DEBIAN_VERSION ${CMAKE_MATCH_1})

configure_file(${CMAKE_CURRENT_LIST_DIR}/windows-readme.txt.in ${package_root}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${package_root}/COPYRIGHT.txt @ONLY NEWLINE_STYLE CRLF)

# Only what is in the programs or beside them: GoogleTest, also built from
# Debian's sources, serves the tests alone. The compiler's runtime (libgcc,
# libstdc++) and MinGW-w64's (its C runtime start-up, winpthreads) are linked
# in too, and into zbar's DLL. zbar's copyright file names its licence, the
# LGPL 2.1, whose text goes beside it.
set(linked_licences freetype libjpeg-turbo libpng1.6 zbar zlib)
set(copy_licences)
foreach(library ${linked_licences})
  list(APPEND copy_licences COMMAND ${CMAKE_COMMAND} -E copy
    ${LUMISTRAND_WINDOWS_DEPS}/share/licences/${library}/copyright ${stage}/licences/${library}.txt)
endforeach()
list(APPEND copy_licences
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-base/copyright ${stage}/licences/gcc-runtime.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-x86-64-dev/copyright ${stage}/licences/mingw-w64.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/common-licenses/LGPL-2.1 ${stage}/licences/zbar-LGPL-2.1.txt)

set(programs lumistrand-cli)
if(TARGET lumistrand)
  list(APPEND programs lumistrand)
endif()
set(copy_programs)
foreach(program ${programs})
  list(APPEND copy_programs COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${stage}/)
endforeach()

add_custom_command(OUTPUT ${LUMISTRAND_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${LUMISTRAND_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licences
  ${copy_programs}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:lumistrand_zbar> ${stage}/
  COMMAND ${CMAKE_COMMAND} -E copy ${package_root}/README.txt ${package_root}/COPYRIGHT.txt ${stage}/
  ${copy_licences}
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_root}
    ${CMAKE_COMMAND} -E tar cf ${LUMISTRAND_WINDOWS_ZIP} --format=zip ${package_name}
  DEPENDS ${programs} $<TARGET_FILE:lumistrand_zbar> ${package_root}/README.txt ${package_root}/COPYRIGHT.txt
  COMMENT "Packing ${package_name}.zip"
  VERBATIM)
add_custom_target(package-windows ALL DEPENDS ${LUMISTRAND_WINDOWS_ZIP})
