#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ and runs each for a bounded
# time from a copy of its checked-in seed corpus. Exits non-zero when a
# target crashes, trips a sanitizer or finds a property violated.
#
#   fuzz/run.sh                  # 30 seconds per target
#   FUZZ_SECONDS=300 fuzz/run.sh # longer
#   fuzz/run.sh fuzz_compose     # one target only
#
# Findings (crash-*, leak-*, ...) are kept in build-fuzz/fuzz-runs/<target>/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-30}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_model_name fuzz_compose fuzz_read_config fuzz_batch_table fuzz_probe_results
                                     fuzz_ws_frames fuzz_ws_upgrade fuzz_ocpp_answer fuzz_soap_answer)

# Installs only what is missing: the build tools, Qt Base (Core and Network), libcsv and uchardet, clang and its
# libFuzzer and sanitizer runtimes.
packages=(cmake ninja-build qt6-base-dev libcsv-dev libuchardet-dev pkg-config clang libclang-rt-14-dev)
"$root/scripts/ensure-packages.sh" "${packages[@]}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DWIZARD_FUZZ=ON -DWIZARD_CORE_ONLY=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Only QtCore is used: no display is needed.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

failed=()
for target in "${targets[@]}"; do
  case "$target" in
    fuzz_model_name) max_len=32 ;;
    *) max_len=4096 ;;
  esac
  work="$build/fuzz-runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  # A copy: what the run adds stays out of the checked-in seeds.
  cp "$root/fuzz/corpus/$target/"* "$work/corpus/"
  echo "== $target: ${seconds}s from $(ls "$work/corpus" | wc -l) seeds"
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$work/log" || true
    echo "== $target: passed"
  else
    tail -n 60 "$work/log"
    echo "== $target: FAILED (log and input in $work/)"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "Fuzzing passed: ${targets[*]}"
