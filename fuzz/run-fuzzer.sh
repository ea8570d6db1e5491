#!/usr/bin/env bash
# Runs one fuzz target for LUMISTRAND_FUZZ_SECONDS (default 5): new inputs go
# to the scratch corpus, the seeds are only read, and a failing input is
# written to the artifact folder under the name libFuzzer gives it.
# Usage: run-fuzzer.sh FUZZER SCRATCH_CORPUS SEED_CORPUS ARTIFACT_DIR [LIBFUZZER_FLAGS...]
set -euo pipefail

fuzzer=$1
scratch=$2
seeds=$3
artifacts=$4
shift 4
seconds=${LUMISTRAND_FUZZ_SECONDS:-5}

mkdir -p "$scratch" "$artifacts"
exec "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" "$scratch" "$seeds"
