#!/usr/bin/env bash
# lintian finds no errors in the package. The warnings it still gives are
# listed, with their reasons, in docs/installing.md.
set -uo pipefail
deb=$1
# --fail-on error: lintian's exit status, not its report's text, says whether
# it found errors; it ends with other than 0 also when it cannot check.
report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)
status=$?
[ -z "$report" ] || printf '%s\n' "$report"
if [ "$status" -ne 0 ]; then
  echo "FAIL: lintian ended with $status" >&2
  exit 1
fi
