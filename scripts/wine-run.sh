#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh PROGRAM.exe [ARG...]
#
# The cross build's CMAKE_CROSSCOMPILING_EMULATOR, so ctest and
# gtest_discover_tests call it in front of every test program. The exit
# status is the program's own, cut to its low byte by Wine, which reports
# 1 for a nonzero status whose low byte is 0, and the low byte of the
# exception code (5 for an access violation) for a crash.
#
# The prefix is WINEPREFIX when set; otherwise the .wine folder of the
# build folder holding the current directory (the nearest one up with a
# CMakeCache.txt), else ./.wine. ctest runs each test in its own
# subfolder, and a prefix per subfolder would cost a first start each.
#
# The first start in a fresh prefix takes many seconds, longer than
# gtest_discover_tests waits for a test program by default (5 s); a build
# can make the prefix ahead with "wine-run.sh cmd /c exit 0", which is
# quick once it is made. Later starts are quick (a fraction of a second)
# only while a wineserver is running, so one is kept alive for
# LUMISTRAND_WINESERVER_LINGER seconds (300 unless set) after the last
# program ends rather than for ever, which would leave one stray server per
# build folder behind.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM.exe [ARG...]" >&2
  exit 2
fi

if ! command -v wine >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1; then
  echo "$0: wine is not installed, so Windows programs cannot run here;" \
       "scripts/install-windows-deps.sh installs it" >&2
  exit 127
fi

findPrefix() {
  local dir
  dir=$(pwd -P)
  while [ "$dir" != / ]; do
    if [ -f "$dir/CMakeCache.txt" ]; then
      echo "$dir/.wine"
      return
    fi
    dir=$(dirname "$dir")
  done
  echo "$(pwd -P)/.wine"
}

if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(findPrefix)
fi
# Wine refuses a relative prefix.
WINEPREFIX=$(realpath -m "$WINEPREFIX")
export WINEPREFIX

# Wine's own tracing goes to stderr and would mix with what the tests check.
export WINEDEBUG=-all
# The prefix is made without offering to download Mono and Gecko (which
# would wait on a dialog, or on the network) and without the menu entries
# and file associations it would otherwise write into the host's desktop.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

linger=${LUMISTRAND_WINESERVER_LINGER:-300}

# Wine's server and the services it boots live on after the program ends,
# and keep whatever files they inherited open: ctest waits for the end of a
# test's output until the last holder closes it, so a server started with
# the test's pipes would hold every such test for the whole linger time, and
# one holding the lock below would stall every other run. So they are
# started here, with none of our files, before the program runs.
quietly() {
  "$@" </dev/null >/dev/null 2>&1 9>&-
}

# ctest -j starts several programs at once; only one may make the prefix or
# start the server, and the others wait for it rather than each finding it
# half made. A mark of our own says the prefix is made: Wine writes its
# registry files only when the server saves them, which with a lingering
# server may be minutes later.
ready="$WINEPREFIX/.made-by-wine-run"
# wineserver wants the folder to be there already; Wine fills an empty one.
mkdir -p "$WINEPREFIX"
(
  flock 9
  # Exits with 2, having done nothing, when a server for this prefix is
  # running already; its linger time restarts when its last program ends.
  started=false
  if quietly wineserver -p"$linger"; then
    started=true
  fi
  if [ ! -f "$ready" ]; then
    if ! quietly wine wineboot --init; then
      echo "$0: could not make the Wine prefix $WINEPREFIX" >&2
      exit 1
    fi
    touch "$ready"
  elif $started; then
    # A fresh session: its services start now rather than with the program.
    quietly wine wineboot || true
  fi
) 9>"$WINEPREFIX.lock"

exec wine "$@"
