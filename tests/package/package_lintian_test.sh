#!/usr/bin/env bash
# lintian finds no errors in the package. The warnings it still gives are
# listed, with their reasons, in docs/installing.md.
set -uo pipefail
deb=$1
report=$(lintian --tag-display-limit 0 "$deb" 2>&1)
status=$?
[ -z "$report" ] || printf '%s\n' "$report"
# lintian ends with 1 when it finds errors and with 2 when it cannot check.
if [ "$status" -ne 0 ] || grep -q '^E: ' <<<"$report"; then
  echo "FAIL: lintian ended with $status" >&2
  exit 1
fi
