#!/usr/bin/env bash
# Installs the Debian packages the wizard needs to build, run and test.
# Safe to run again: it only installs what is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ qt6-base-dev   # compiler, build tools, Qt 6 Widgets and Qt Test
  fonts-wine                           # a metric-compatible Tahoma, the wizard's font
  xvfb xauth                           # a virtual display for running the window without a screen
  dpkg-dev libx11-dev                  # building and testing the Debian package
  dbus-daemon at-spi2-core             # a session bus and the accessibility bus, for the screen reader test
  python3-pyatspi gir1.2-atspi-2.0 python3-gi  # the screen reader test's AT-SPI client
)
"$(dirname "${BASH_SOURCE[0]}")/ensure-packages.sh" "${packages[@]}"
