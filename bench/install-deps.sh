#!/usr/bin/env bash
# Installs what the benchmarks need on top of the wizard's own packages.
# Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh

packages=(
  libbenchmark-dev   # Google Benchmark, for the in-process cases
  valgrind           # callgrind instruction counts, and its client-request header
  python3            # the driver that runs and reports everything
  time               # GNU time: the batch benchmark's peak memory
)

scripts/ensure-packages.sh "${packages[@]}"
