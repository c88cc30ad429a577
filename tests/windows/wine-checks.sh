# What the Windows package tests share, sourced by them: counting checks,
# running a program in the test's own Wine prefix ($WIZARD_WINE_PREFIX), and
# a virtual display for a window. The sourcing script sets `root` and `work`
# (a folder it owns and removes).

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; [ -n "${2:-}" ] && printf '%s\n' "$2" | head -n 20; }
# Prints the count and gives the script's exit status.
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
}

wine_run() { "$root/scripts/windows/wine-run.sh" "$@"; }
# Waits until every program in the prefix has ended (an installer's helpers
# outlive it).
wine_wait() { WINEPREFIX="$WIZARD_WINE_PREFIX" wineserver -w 2>/dev/null; }
wine_end() { [ -z "${WIZARD_WINE_PREFIX:-}" ] || WINEPREFIX="$WIZARD_WINE_PREFIX" wineserver -k >/dev/null 2>&1; }
# A fresh prefix of the test's own under $work, made now.
wine_fresh() {
  wine_end
  export WIZARD_WINE_PREFIX="$work/$1"
  wine_run cmd /c exit 0 >/dev/null 2>&1
}
# Whether a registry key exists (reg says "not found" on standard output:
# its exit code tells).
reg_has() { wine_run reg query "$1" >/dev/null 2>&1; }
# The files under the prefix's drive C: that are not Wine's own or temporary.
c_files() { (cd "$WIZARD_WINE_PREFIX" && find drive_c -type f | grep -v -i -e '/Temp/' -e '^drive_c/windows/' | sort); }

# Starts Xvfb on display $1 (killed with `display_end`).
display_start() {
  display="$1"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do
    DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
display_end() { [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; xvfb_pid=""; }
# Waits up to three minutes for a top-level window titled $1 on the
# display (a fresh prefix starts Wine's own services first, and CI runs
# three prefixes at once beside the suite); prints its id.
window_by_title() {
  local id
  for _ in $(seq 1 900); do
    id="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n 1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
