#!/usr/bin/env bash
# Cross-builds the libraries of the Windows programs from Debian's own
# sources: build-windows-deps.sh BUILD_DIR
#
# libpng, FreeType, libjpeg-turbo, GoogleTest and zbar's library come from
# the source packages of Debian bookworm, with Debian's patches (its security
# fixes among them), and are built for x86_64-w64-mingw32 into
# BUILD_DIR/windows-deps/{include,lib,bin}. All are static but zbar's, which
# is a DLL (bin/libzbar-0.dll, with its import library lib/libzbar.dll.a):
# its licence, the LGPL, lets a user replace it with a build of their own
# only if it is not linked into the programs. zlib is Debian's ready-built
# libz-mingw-w64-dev. Each library's copyright file goes to
# BUILD_DIR/windows-deps/share/licences, for shipping with the programs.
#
# Runs once per build folder: a mark in windows-deps says it is done, and
# names the versions built. A folder whose mark lacks a library this script
# now builds, or that lacks a file it now makes (the zbar DLL of a folder
# built when zbar was static), is built again; delete windows-deps to build
# it again anyway.
#
# The sources are fetched by apt with a source list of our own inside
# BUILD_DIR, so the system's sources are neither needed nor changed, and apt
# checks every file against Debian's signed index, as it does for the
# system. Settings: LUMISTRAND_DEBIAN_MIRROR (a Debian mirror, by default
# deb.debian.org), JOBS (parallel compiles, by default the number of cores).
set -euo pipefail

me=$(basename "$0")

fail() {
  echo "$me: $*" >&2
  exit 1
}

if [ $# -ne 1 ]; then
  echo "usage: $me BUILD_DIR" >&2
  exit 2
fi

scriptDir=$(cd "$(dirname "$0")" && pwd -P)
toolchain="$scriptDir/../cmake/mingw-w64-x86_64.cmake"
buildDir=$(realpath -m "$1")
deps="$buildDir/windows-deps"
work="$buildDir/windows-deps-work"
mark="$deps/built-from-debian.txt"

suite=bookworm
mirror=${LUMISTRAND_DEBIAN_MIRROR:-http://deb.debian.org/debian}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
mingwRoot=/usr/x86_64-w64-mingw32
jobs=${JOBS:-$(nproc)}

# Every library the mark must name, as the versions list names them.
builtLibraries=(libpng1.6 freetype libjpeg-turbo googletest zbar zlib)
# Every file of ours that the Windows build links or ships, under $deps.
builtFiles=(lib/libpng.a lib/libfreetype.a lib/libjpeg.a lib/libgtest.a
            lib/libgtest_main.a lib/libgmock.a lib/libzbar.dll.a
            bin/libzbar-0.dll)

if [ -f "$mark" ]; then
  missing=()
  for library in "${builtLibraries[@]}"; do
    grep -q "^$library " "$mark" || missing+=("$library")
  done
  for file in "${builtFiles[@]}"; do
    [ -f "$deps/$file" ] || missing+=("$file")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "$me: the Windows libraries in $deps are built already"
    exit 0
  fi
  echo "$me: $deps was built without ${missing[*]}: building it again"
fi

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix \
            x86_64-w64-mingw32-objdump \
            cmake ninja nasm make autoreconf libtoolize autopoint apt-get \
            dpkg-source; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is missing; scripts/install-windows-deps.sh installs it"
done
[ -f "$mingwRoot/include/zlib.h" ] && [ -f "$mingwRoot/lib/libz.a" ] ||
  fail "zlib for MinGW is missing; install libz-mingw-w64-dev" \
       "(scripts/install-windows-deps.sh installs it)"
[ -f "$keyring" ] ||
  fail "Debian's archive keyring $keyring is missing, so nothing fetched" \
       "could be checked; install debian-archive-keyring"

# A half-made folder from a run that failed would mix old and new files.
rm -rf "$deps" "$work"
mkdir -p "$deps" "$work"

# apt's own folders, so that neither the system's sources nor its package
# lists are read or touched.
aptDir="$work/apt"
mkdir -p "$aptDir/sources.list.d" "$aptDir/preferences.d" \
         "$aptDir/lists/partial" "$aptDir/cache/archives/partial"
: > "$aptDir/status"
echo "deb-src [signed-by=$keyring] $mirror $suite main" > "$aptDir/sources.list"
cat > "$aptDir/apt.conf" <<EOF
Dir::Etc::SourceList "$aptDir/sources.list";
Dir::Etc::SourceParts "$aptDir/sources.list.d";
Dir::Etc::Preferences "$aptDir/preferences";
Dir::Etc::PreferencesParts "$aptDir/preferences.d";
Dir::State::Lists "$aptDir/lists";
Dir::State::status "$aptDir/status";
Dir::Cache "$aptDir/cache";
EOF

aptGet() {
  APT_CONFIG="$aptDir/apt.conf" apt-get -q "$@"
}

echo "== Reading the list of Debian $suite's source packages from $mirror"
aptGet update >"$work/apt-update.log" 2>&1 ||
  fail "could not read the list of Debian $suite's source packages from" \
       "$mirror (see $work/apt-update.log)"

# Downloads as root are done by apt's unprivileged user when it may write
# where the files go; otherwise apt warns and downloads as root.
downloads="$work/downloads"
mkdir -p "$downloads"
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chown _apt "$downloads"
fi

# Fetches a source package and unpacks it with Debian's patches applied;
# prints the folder it is in. Every failure names the package.
fetchSource() {
  local package=$1 dsc
  dsc=$(aptGet source --print-uris "$package" 2>"$work/$package-fetch.log" |
        awk '$2 ~ /\.dsc$/ { print $2 }') || true
  [ -n "$dsc" ] ||
    fail "Debian $suite has no source package $package at $mirror" \
         "(see $work/$package-fetch.log)"
  (cd "$downloads" && aptGet source --download-only "$package") \
      >>"$work/$package-fetch.log" 2>&1 ||
    fail "could not fetch the source of $package from $mirror" \
         "(see $work/$package-fetch.log)"
  # dpkg-source checks the other files against the .dsc, which apt has
  # checked against the signed index. It unpacks beside the downloads
  # because it copies the upstream tarballs next to what it unpacks.
  (cd "$downloads" && dpkg-source -x "$dsc" "$package") \
      >>"$work/$package-fetch.log" 2>&1 ||
    fail "could not unpack the source of $package" \
         "(see $work/$package-fetch.log)"
  echo "$package $(awk '/^Version:/ { print $2; exit }' "$downloads/$dsc")" \
    >> "$work/versions.txt"
  mkdir -p "$deps/share/licences/$package"
  cp "$downloads/$package/debian/copyright" "$deps/share/licences/$package/"
}

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Builds a fetched package with its own CMake build, static, into $deps.
buildPackage() {
  local package=$1
  shift
  local log="$work/$package-build.log"
  echo "== Building $package"
  {
    cmake -S "$downloads/$package" -B "$work/build/$package" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DLUMISTRAND_WINDOWS_DEPS="$deps" \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$deps" \
      -DCMAKE_INSTALL_LIBDIR:PATH=lib \
      -DBUILD_SHARED_LIBS=OFF \
      "${launcher[@]}" "$@" &&
    cmake --build "$work/build/$package" -j "$jobs" &&
    cmake --install "$work/build/$package"
  } >"$log" 2>&1 || fail "could not build $package (see $log)"
}

fetchSource libpng1.6
buildPackage libpng1.6 \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF

# Only TrueType outlines are rendered; the colour-glyph, WOFF2 and shaping
# libraries would be more to build and ship for nothing. zlib stays, as
# FreeType would otherwise build its own copy.
fetchSource freetype
buildPackage freetype \
  -DFT_REQUIRE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

# The libjpeg 6b interface and the SIMD code, as in Debian's Linux library.
fetchSource libjpeg-turbo
buildPackage libjpeg-turbo \
  -DENABLE_SHARED=FALSE -DENABLE_STATIC=TRUE -DWITH_TURBOJPEG=FALSE \
  -DREQUIRE_SIMD=TRUE

fetchSource googletest
buildPackage googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# zbar's library reads the images back for the scan check. Its source comes
# without a configure script, which autoreconf makes, as Debian's build does.
# Only the library is built, with the EAN/UPC decoders alone: the camera,
# window, image-file and language-binding parts serve zbar's own programs.
# MinGW has no iconv, and configure carries on without it: only the QR Code
# decoder converts text, and it is not built. The Windows processor and
# window code is compiled in whatever the options, but nothing that reads an
# image in memory links it.
#
# The DLL must run beside the programs with nothing but Windows: libgcc goes
# into it, and so does winpthread, whose clock_gettime zbar calls. -static
# reaches the compiler through libtool's -Wc, as libtool keeps a bare -static
# for itself; the flags are given to make, not configure, whose test
# programs are linked by the compiler alone, which knows no -Wc.
zbarLinkFlags="-static-libgcc -Wc,-static"
zbarConfigure=(
  --host=x86_64-w64-mingw32 --enable-shared --disable-static
  --enable-codes=ean --disable-video --disable-pthread --disable-doc
  --disable-nls --without-imagemagick --without-graphicsmagick
  --without-gtk --without-gir --without-qt --without-qt5 --without-python
  --without-java --without-dbus --without-x --without-xshm --without-xv
  --without-jpeg --without-npapi
)

buildZbar() {
  local log="$work/zbar-build.log" source="$downloads/zbar" build="$work/build/zbar"
  local cc=x86_64-w64-mingw32-gcc-posix
  [ ${#launcher[@]} -eq 0 ] || cc="ccache $cc"
  echo "== Building zbar"
  mkdir -p "$build"
  {
    (cd "$source" && autoreconf --force --install) &&
    (cd "$build" && "$source/configure" "${zbarConfigure[@]}" --prefix="$deps" CC="$cc") &&
    make -C "$build/zbar" -j "$jobs" LDFLAGS="$zbarLinkFlags" libzbar.la &&
    make -C "$build" install-includeHEADERS install-zincludeHEADERS &&
    make -C "$build/zbar" install-libLTLIBRARIES
  } >"$log" 2>&1 || fail "could not build zbar (see $log)"
}

fetchSource zbar
buildZbar

# A library installed anywhere but here would be found by nothing, or by the
# wrong build; better to stop now than at the first link.
for file in "${builtFiles[@]}"; do
  [ -f "$deps/$file" ] ||
    fail "$file was not installed into $deps (see the logs in $work)"
done
# The compiler's runtime DLLs would have to be shipped too, and found.
runtimeDlls=$(x86_64-w64-mingw32-objdump -p "$deps/bin/libzbar-0.dll" |
              awk 'tolower($0) ~ /dll name: lib/ { print $3 }')
[ -z "$runtimeDlls" ] ||
  fail "libzbar-0.dll needs" $runtimeDlls "beside it, not only Windows"

mkdir -p "$deps/share/licences/zlib"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$deps/share/licences/zlib/"
echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) (libz-mingw-w64-dev)" \
  >> "$work/versions.txt"

cp "$work/versions.txt" "$mark"
echo "== The Windows libraries are in $deps:"
cat "$mark"
