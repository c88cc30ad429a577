#!/usr/bin/env bash
# What CI needs beyond building and testing: the format and static analysis
# tools. Safe to run again: it only installs what is missing.
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/ensure-packages.sh" clang-format clang-tidy
