#!/usr/bin/env bash
# Checks the desktop integration of an unpacked package, as a desktop would
# see it once the package's triggers have refreshed the MIME and desktop
# databases: the file type of configuration files, the wizard as the
# application for it, its desktop entry's Exec line opening a file in the
# installed wizard, and the manual pages.
#   check_desktop_integration.sh ROOT X_WINDOW_TOOL FIXTURE
# ROOT is where the package was unpacked; FIXTURE a configuration file the
# wizard wrote.
set -euo pipefail
root="$1"
closer="$2"
fixture="$3"
# shellcheck source=missing_tools.sh
. "${BASH_SOURCE[0]%/*}/missing_tools.sh"
require_tools update-mime-database update-desktop-database xdg-mime mimetype man xvfb-run
share="$root/usr/share"
type="application/x-stelvor-config"

# What the triggers of shared-mime-info and desktop-file-utils do on
# installation, done on the scratch root.
XDG_DATA_DIRS="$share" update-mime-database "$share/mime"
update-desktop-database "$share/applications"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config" "$work/config-dirs"
# Only the package's databases and none of this user's or this machine's
# settings; no desktop session, so xdg-mime asks File::MimeInfo.
desktop() {
  env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$work" LC_ALL=C.UTF-8 \
    XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config-dirs" "$@"
}
expect() {
  local what="$1" want="$2" got="$3"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: '$got', expected '$want'"
    exit 1
  fi
  echo "ok: $what: $got"
}

# A USB stick with the wizard's file, a copy of it under another name, and
# another program's .cfg file.
stick="$work/USB stick"
mkdir -p "$stick/unit 7" "$stick/other"
cp "$fixture" "$stick/TavikEVSEConfig"
cp "$fixture" "$stick/unit 7/QVXE25-07.cfg"
printf '[network]\r\nModel Name:unrelated\r\n' >"$stick/other/router.cfg"
printf 'Not a configuration file\r\n' >"$stick/other/TavikEVSEConfig"
cp "$stick/other/TavikEVSEConfig" "$stick/other/tavikevseconfig"

expect "type of TavikEVSEConfig" "$type" "$(desktop xdg-mime query filetype "$stick/TavikEVSEConfig")"
expect "type of a TavikEVSEConfig by its name alone" "$type" \
  "$(desktop xdg-mime query filetype "$stick/other/TavikEVSEConfig")"
expect "type of a .cfg that starts with Model Name:" "$type" \
  "$(desktop xdg-mime query filetype "$stick/unit 7/QVXE25-07.cfg")"
# The name is matched as the wizard writes it, case and all.
for other in router.cfg tavikevseconfig; do
  got="$(desktop xdg-mime query filetype "$stick/other/$other")"
  if [ "$got" = "$type" ]; then
    echo "FAIL: $other is taken for a configuration file"
    exit 1
  fi
  echo "ok: type of $other: $got"
done
expect "default application" "stelvor-wizard.desktop" "$(desktop xdg-mime query default "$type")"

# The Exec line as a launcher runs it for one file: %f becomes the file's
# path as one argument, whatever it holds.
entry="$share/applications/stelvor-wizard.desktop"
read -ra exec_words <<<"$(sed -n 's/^Exec=//p' "$entry")"
command_for() {
  local word
  for word in "${exec_words[@]}"; do
    case "$word" in
      %f) printf '%s\0' "$1" ;;
      %*) echo "FAIL: unexpected field code $word in the Exec line" >&2; exit 1 ;;
      *) printf '%s\0' "$word" ;;
    esac
  done
}
mapfile -d '' good < <(command_for "$stick/TavikEVSEConfig")
mapfile -d '' bad < <(command_for "$stick/other/TavikEVSEConfig")
echo "Exec line for the stick's file: ${good[*]}"

# On a virtual display: the file that is not a configuration file gets the
# wizard's box about it within moments, which shows that the Exec line hands
# the file over; the good file opens with no box in as long, its path in the
# window's title, and the wizard ends when its window is closed.
title="DC Stelvor Configuration Wizard"
opened_title="$stick/TavikEVSEConfig - $title"
mkdir "$work/run"
cd "$work/run"
set +e
desktop xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  closer="$1"; title="$2"; opened_title="$3"; count="$4"; shift 4
  launch() { QT_QPA_PLATFORM=xcb timeout 60 "$@" & pid=$!; }
  launch "${@:1:count}"
  "$closer" close "Warning" 10 || { kill $pid; exit 91; }
  "$closer" close "$title" 30 || { kill $pid; exit 92; }
  wait $pid || exit 92
  shift "$count"
  launch "$@"
  ! "$closer" close "Warning" 10 || { kill $pid; exit 93; }
  "$closer" close "$opened_title" 30 || { kill $pid; exit 92; }
  wait $pid || exit 92
' _ "$closer" "$title" "$opened_title" "${#bad[@]}" "${bad[@]}" "${good[@]}"
status=$?
set -e
case "$status" in
  0) echo "ok: the Exec line opens a file in the installed wizard" ;;
  91) echo "FAIL: no box about a file that is not a configuration file"; exit 1 ;;
  93) echo "FAIL: a box about a good configuration file"; exit 1 ;;
  *) echo "FAIL: the installed wizard did not show its window or did not end with it (status $status)"; exit 1 ;;
esac
test -z "$(ls -A "$work/run")"

# Both manual pages render without a warning.
for page in stelvor-wizard stelvor-config; do
  file="$share/man/man1/$page.1.gz"
  errors="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$file" 2>&1 >/dev/null)"
  if [ -n "$errors" ]; then
    echo "FAIL: $page.1 renders with warnings:"
    echo "$errors"
    exit 1
  fi
  echo "ok: $page.1 renders without warnings"
done
