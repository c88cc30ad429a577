#!/usr/bin/env bash
# Configures and builds the wizard and its tests in build/ (or $BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DWIZARD_WARNINGS_AS_ERRORS="${WIZARD_WARNINGS_AS_ERRORS:-OFF}" "$@" >/dev/null
cmake --build "$build" --parallel
