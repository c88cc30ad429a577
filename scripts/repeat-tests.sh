#!/usr/bin/env bash
# Runs the built test suite many times in a row, to show that no test flakes
# or hangs: every test, headless, a missing tool failing rather than skipping
# a test, at most 300 s a test. Stops at the first run with a failure and
# names the run and the tests that failed.
#
#   scripts/repeat-tests.sh [--load] [RUNS]
#
# RUNS defaults to 20. With --load, one busy process per core keeps every
# core occupied for the whole time, as on a loaded build machine. The suite
# is run from build/ (or $BUILD_DIR), which scripts/build.sh makes; each
# run's output is kept in repeat-tests/run-N.log there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

usage() { echo "usage: $0 [--load] [RUNS]" >&2; }

load=false
runs=20
for argument in "$@"; do
  case "$argument" in
    --load) load=true ;;
    -h | --help) usage; exit 0 ;;
    *[!0-9]* | '' | 0) usage; exit 2 ;;
    *) runs="$argument" ;;
  esac
done

if [[ ! -f "$build/CTestTestfile.cmake" ]]; then
  echo "$0: no built tests in $build; build first (scripts/build.sh)" >&2
  exit 2
fi

busy=()
stop_load() {
  # Only the busy processes this script started, by their ids.
  if ((${#busy[@]} > 0)); then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

cores="$(nproc)"
under=""
if $load; then
  for ((i = 0; i < cores; ++i)); do
    sh -c 'while :; do :; done' &
    busy+=("$!")
  done
  under=" with $cores busy processes keeping every core occupied"
fi

logs="$build/repeat-tests"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen WIZARD_REQUIRE_TOOLS=1
echo "Running the test suite in $build $runs times$under."

now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds() { printf '%d.%d' $(($1 / 1000)) $(($1 % 1000 / 100)); }

started="$(now_ms)"
for ((run = 1; run <= runs; ++run)); do
  log="$logs/run-$run.log"
  run_started="$(now_ms)"
  if (cd "$build" && ctest --output-on-failure --timeout 300) >"$log" 2>&1; then
    took="$(seconds $(($(now_ms) - run_started)))"
    count="$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')"
    echo "run $run of $runs: passed, $count tests, ${took} s"
    continue
  fi
  took="$(seconds $(($(now_ms) - run_started)))"
  failed="$(sed -E 's/^[0-9]+://' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | paste -sd ' ' || true)"
  echo "run $run of $runs: FAILED after ${took} s: ${failed:-see the log}"
  echo "---- the end of $log"
  tail -n 60 "$log"
  echo "----"
  echo "summary: run $run of $runs failed (${failed:-see $log}); $((run - 1)) passed before it${under:+,}$under."
  exit 1
done
echo "summary: all $runs runs passed in $(seconds $(($(now_ms) - started))) s${under:+,}$under."
