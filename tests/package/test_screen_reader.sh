#!/usr/bin/env bash
# What a screen reader sees of the wizard: installs the program into a
# scratch prefix, starts it on a virtual display inside its own session bus
# with the accessibility bus running, and reads and drives it from outside
# over AT-SPI (screen_reader.py). Then expects the window gone, exit code 0
# and the saved file. There is no window manager: X_WINDOW_TOOL gives the
# window the keyboard focus as one would when the user clicks on it.
#   test_screen_reader.sh BUILD_DIR X_WINDOW_TOOL WIZARD_SETTINGS_TOOL
# WIZARD_SETTINGS_TOOL lists the settings of the window's controls table,
# which the reader expects on their pages.
# Without its tools it skips (77), unless WIZARD_REQUIRE_TOOLS=1 (CI), where
# a missing tool fails the test.
set -euo pipefail
build="$1"
x_window="$2"
settings_tool="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

# shellcheck source=missing_tools.sh
. "${BASH_SOURCE[0]%/*}/missing_tools.sh"
require_tools xvfb-run dbus-run-session
[ -x "$launcher" ] || missing "at-spi2-core is not installed"
"$python" -c 'import pyatspi' 2>/dev/null || missing "python3-pyatspi is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
program="$work/prefix/bin/stelvor-wizard"
test -x "$program"

"$settings_tool" >"$work/settings.tsv"
test -s "$work/settings.tsv"

mkdir "$work/run"
cd "$work/run"
set +e
xvfb-run -a -s '-screen 0 1024x768x24' dbus-run-session -- bash -c '
  "$1" --launch-immediately & bus=$!
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" & pid=$!
  "$5" focus "DC Stelvor Configuration Wizard" 30 || { kill $pid; wait $pid; exit 90; }
  "$3" "$4" "$6"; reader=$?
  # Done closes the window; give the program the time it needs to end.
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then
    echo "FAIL: the program is still running"
    kill $pid
    reader=1
  fi
  wait $pid; status=$?
  kill $bus 2>/dev/null
  [ $reader -eq 0 ] || exit 91
  exit $status
' _ "$launcher" "$program" "$python" "$here/screen_reader.py" "$x_window" "$work/settings.tsv" 2> >(grep -v -e 'Failed to set fd limit' -e 'XDG_RUNTIME_DIR' >&2)
status=$?
set -e
echo "exit code: $status"
test "$status" -eq 0
expected=$'Model Name:QVXE25C5AAF\r\nFactory default:0\r\nAuthentication:0\r\n'
if [ "$(cat TavikEVSEConfig; echo x)" != "${expected}x" ]; then
  echo "FAIL: the saved file reads:"
  od -c TavikEVSEConfig | head -20
  exit 1
fi
echo "PASS: every control found by name and role over AT-SPI, the file saved, the program ended with exit code 0"
