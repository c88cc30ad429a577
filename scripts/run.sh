#!/usr/bin/env bash
# Installs what is missing, builds, and starts the wizard.
# The configuration file is written to the directory this is started from.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exe="${BUILD_DIR:-$root/build}/src/stelvor-wizard"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the wizard on a virtual display (Xvfb)."
  exec xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb "$exe"
fi
exec "$exe"
