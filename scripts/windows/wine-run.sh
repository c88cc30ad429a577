#!/usr/bin/env bash
# Runs a Windows program of this build under Wine: a Wine prefix of the
# build's own (made on first use), the Qt and MinGW run-time DLLs on the
# program's path, Wine itself quiet.
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
# Environment: WIZARD_WINE_PREFIX (default: build-windows/wine),
# WIZARD_WINDOWS_DLL_DIRS (colon-separated Linux folders with DLLs).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export WINEPREFIX="${WIZARD_WINE_PREFIX:-$root/build-windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine=wine64
command -v wine64 >/dev/null || wine=wine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
if [ -n "${WIZARD_WINDOWS_DLL_DIRS:-}" ]; then
  path=""
  IFS=: read -ra dirs <<<"$WIZARD_WINDOWS_DLL_DIRS"
  for d in "${dirs[@]}"; do
    path="${path:+$path;}Z:${d//\//\\}"
  done
  export WINEPATH="$path"
fi
exec "$wine" "$@"
