#!/usr/bin/env bash
# Every test script here, run where none of its tools can be found: with
# WIZARD_REQUIRE_TOOLS=1 (CI) it fails (exit 1, saying which tool), without
# it skips (exit 77).
#   test_missing_tools.sh
set -uo pipefail
here="${BASH_SOURCE[0]%/*}"
bash="$BASH"
status=0
for script in test_deb_package.sh test_screen_reader.sh test_desktop_files.sh test_manual_pages.sh \
              check_desktop_integration.sh; do
  for require in 1 0; do
    out="$(env -i PATH=/nonexistent WIZARD_REQUIRE_TOOLS="$require" "$bash" "$here/$script" /nonexistent /nonexistent /nonexistent 2>&1)"
    code=$?
    if [ "$require" = 1 ]; then
      want=1
      pattern='^FAIL: .* \(WIZARD_REQUIRE_TOOLS=1\)$'
    else
      want=77
      pattern='^SKIP: '
    fi
    if [ "$code" != "$want" ] || ! grep -Eq "$pattern" <<<"$out"; then
      echo "FAIL: $script with WIZARD_REQUIRE_TOOLS=$require: exit $code, expected $want: $out"
      status=1
    fi
  done
done
exit "$status"
