#!/usr/bin/env bash
# Packs the already built tree into a scratch folder with cpack, as
# `make package` does into the build folder. Only the install rules run: cpack
# would first build the whole tree through the Makefiles' preinstall target,
# racing with whatever else builds or tests it; naming a generator without
# that target (Ninja; nothing is run with it) skips that step.
set -euo pipefail
build=$1
scratch=$2
version=$3

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch" -D CPACK_CMAKE_GENERATOR=Ninja >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
deb="$scratch/lumistrand_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$scratch" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }
echo "built $deb"
