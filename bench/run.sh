#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), runs all of them and
# writes docs/performance.md. Installs what is missing first.
#
#   bench/run.sh                 everything (a few minutes)
#   STARTUP_RUNS=10 bench/run.sh fewer start-up runs, for a quick look
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bench/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIZARD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench --target startup-wizard startup-bare wizard-bench stelvor-config stelvor-record measure-run batch-floor fleet-back-office code-page-judges

export QT_QPA_PLATFORM=offscreen
python3 bench/report.py build-bench/bench docs/performance.md
python3 bench/batch.py build-bench docs/performance.md   # adds a section of its own
python3 bench/fleet.py build-bench docs/performance.md   # so does the fleet's probe and record
python3 bench/code_pages.py build-bench docs/performance.md   # and the code page judges' hit rates
exec python3 bench/rollout.py build-bench docs/performance.md   # and a rollout's round through the results table
