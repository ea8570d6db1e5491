#!/usr/bin/env bash
# The program's main job: write the default barcode with the command-line tool.
set -euo pipefail
build=${1:-build}
output="$PWD/lumistrand-default.tga"
[ -x "$build/lumistrand-cli" ] || { echo "run: $build/lumistrand-cli is missing; run 'make build' first" >&2; exit 1; }
"$build/lumistrand-cli" --output "$output"
echo "Wrote the default barcode (012345678901, 31.35 x 22.85 mm at 300 dpi) to $output"
