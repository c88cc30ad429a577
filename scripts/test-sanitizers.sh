#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (leak
# checking on) in build-sanitizers/ and runs the whole test suite there. Any
# report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZER_BUILD_DIR:-$root/build-sanitizers}"
"$root/scripts/install-deps.sh"

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DWIZARD_WARNINGS_AS_ERRORS="${WIZARD_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$build" --parallel

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
# The package and screen reader tests install and run the program on a
# virtual display, outside the test process; they add nothing here.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -E '^(test_deb_package|test_screen_reader)$'
