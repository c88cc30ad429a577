#!/usr/bin/env bash
# The manual pages render without warnings, and the page of stelvor-config
# documents every subcommand that its --help lists, with each option.
#   test_manual_pages.sh MAN_DIR STELVOR_CONFIG
set -euo pipefail
dir="$1"
tool="$2"
# shellcheck source=missing_tools.sh
. "${BASH_SOURCE[0]%/*}/missing_tools.sh"
require_tools man
if [ ! -f "$dir/stelvor-config.1" ] && ! command -v help2man >/dev/null; then
  missing "help2man is not installed, so the build made no manual pages"
fi
fail() { echo "FAIL: $*"; exit 1; }

declare -A text
for page in stelvor-wizard stelvor-config; do
  errors="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$dir/$page.1" 2>&1 >/dev/null)"
  [ -z "$errors" ] || fail "$page.1 renders with warnings: $errors"
  # Wide, so that no option is broken across lines.
  text[$page]="$(LC_ALL=C.UTF-8 MANWIDTH=400 man -l "$dir/$page.1")"
  echo "ok: $page.1 renders without warnings"
done

has() { grep -qF -- "$2" <<<"${text[$1]}" || fail "$1.1 lacks \"$2\""; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "FILE FORMAT" EXAMPLES "SEE ALSO"; do
  has stelvor-wizard "$section"$'\n'
  has stelvor-config "$section"$'\n'
done
has stelvor-wizard "FILES"$'\n'
has stelvor-config "COMMANDS"$'\n'
has stelvor-wizard "stelvor-wizard [options] [FILE]"

commands="$("$tool" --help | awk '/^Subcommands:/ { inside = 1; next } inside && !/^  [^ ]/ { inside = 0 } inside { print $1 }')"
[ -n "$commands" ] || fail "stelvor-config --help lists no subcommands"
for command in $commands; do
  has stelvor-config "stelvor-config $command:"
  for option in $("$tool" "$command" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    has stelvor-config "$option"
  done
  echo "ok: stelvor-config $command and its options"
done
