# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 and runs what it
# builds (tests, gtest_discover_tests) under Wine.
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Libraries cross-built by scripts/build-windows-deps.sh are found through
# LUMISTRAND_WINDOWS_DEPS (a folder holding include/ and lib/); by default
# the build folder's own windows-deps.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)

# The -posix compilers, not the -win32 ones that the plain names may point
# at through alternatives: only the posix thread model has std::thread,
# std::mutex and std::future.
find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLET}-windres REQUIRED)
find_program(CMAKE_AR NAMES ${MINGW_TRIPLET}-gcc-ar-posix ${MINGW_TRIPLET}-ar)
find_program(CMAKE_RANLIB NAMES ${MINGW_TRIPLET}-gcc-ranlib-posix ${MINGW_TRIPLET}-ranlib)

# The programs must run from a folder with nothing else in it, so the
# compiler's own runtime goes into the executable rather than beside it as
# libgcc_s_seh-1.dll, libstdc++-6.dll and libwinpthread-1.dll. -static also
# makes the linker prefer the static libraries when a DLL import library
# sits next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

if(NOT DEFINED LUMISTRAND_WINDOWS_DEPS)
  if(DEFINED ENV{LUMISTRAND_WINDOWS_DEPS})
    set(LUMISTRAND_WINDOWS_DEPS "$ENV{LUMISTRAND_WINDOWS_DEPS}")
  else()
    set(LUMISTRAND_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/windows-deps")
  endif()
endif()
# try_compile projects run this file again in a folder of their own, where
# CMAKE_BINARY_DIR is not the real build folder; passing the setting on keeps
# their searches in the same place.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMISTRAND_WINDOWS_DEPS)

# Search only the MinGW sysroot and our own libraries for headers, libraries
# and packages, never the host's /usr: a Linux libpng.so found by mistake
# links into nothing but a confusing error much later. Programs (code
# generators, moc) still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} "${LUMISTRAND_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives before DLL import libraries, for every search: find_package
# modules and pkg-config's imported targets alike.
set(CMAKE_USER_MAKE_RULES_OVERRIDE
  "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-prefer-static.cmake")
# pkg-config would otherwise report the host's flags. The MinGW folder is
# where zlib.pc is, which freetype2.pc requires.
set(ENV{PKG_CONFIG_LIBDIR}
  "${LUMISTRAND_WINDOWS_DEPS}/lib/pkgconfig:/usr/${MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Runs tests and test discovery under Wine; the script keeps Wine's prefix
# inside the build folder.
get_filename_component(LUMISTRAND_WINE_RUN
  "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${LUMISTRAND_WINE_RUN}")
