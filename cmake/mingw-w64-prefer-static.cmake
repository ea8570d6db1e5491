# Read by CMake after its own Windows rules (through
# CMAKE_USER_MAKE_RULES_OVERRIDE, set by mingw-w64-x86_64.cmake), which look
# for a library's DLL import library before its static archive. Debian ships
# zlib for MinGW both ways, and the import library would make the programs
# need zlib1.dll beside them. zbar, a DLL on purpose, is looked for by the
# name of its import library.
# Setting this in the toolchain file does not hold: the Windows rules are
# read later and set it again.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)
