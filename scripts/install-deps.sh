#!/usr/bin/env bash
# Installs the Debian packages the wizard needs to build, run and test.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ qt6-base-dev   # compiler, build tools, Qt 6 Widgets and Qt Test
  fonts-wine                           # a metric-compatible Tahoma, the wizard's font
  xvfb xauth                           # a virtual display for running the window without a screen
  dpkg-dev libx11-dev                  # building and testing the Debian package
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
