# Sourced by the test scripts here: what a test does when a tool it needs is
# missing. It skips (exit 77, which CTest reports as skipped), unless
# WIZARD_REQUIRE_TOOLS=1 (CI), where a missing tool fails the test.

# missing MESSAGE: skips or fails with the message.
missing() {
  if [ "${WIZARD_REQUIRE_TOOLS:-0}" = 1 ]; then
    echo "FAIL: $1 (WIZARD_REQUIRE_TOOLS=1)"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}

# require_tools TOOL...: each tool must be a command.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing "$tool is not installed"
  done
}
