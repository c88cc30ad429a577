#!/usr/bin/env bash
# The desktop entry, the file type and the software-centre metadata: each
# passes its own validator, and they agree with each other and with the
# program's version.
#   test_desktop_files.sh PACKAGING_DIR STELVOR_CONFIG
set -euo pipefail
dir="$1"
tool="$2"
# shellcheck source=missing_tools.sh
. "${BASH_SOURCE[0]%/*}/missing_tools.sh"
require_tools desktop-file-validate appstreamcli update-mime-database
entry="$dir/stelvor-wizard.desktop"
types="$dir/x-stelvor-config.xml"
metainfo="$dir/com.tavik.stelvor_wizard.metainfo.xml"
fail() { echo "FAIL: $*"; exit 1; }

# desktop-file-validate prints hints and warnings but fails only on errors:
# any output counts.
report="$(desktop-file-validate "$entry" 2>&1)" || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
echo "ok: desktop-file-validate"

appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$types" "$work/mime/packages/"
report="$(XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1)"
[ -z "$report" ] || fail "update-mime-database: $report"
echo "ok: update-mime-database reads the file type"

type="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$types")"
[ -n "$type" ] || fail "no type in $types"
grep -qx "MimeType=$type;" "$entry" || fail "the desktop entry does not open $type"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metadata does not name $type"
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" \
  || fail "the metadata does not name the desktop entry"
program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
grep -q "<binary>$program</binary>" "$metainfo" || fail "the metadata does not name $program"
release="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
version="$("$tool" --version | sed 's/^stelvor-config //')"
[ "$release" = "$version" ] || fail "the newest release in the metadata is $release, the program is $version"
echo "ok: the entry, the type and the metadata agree; release $release"
