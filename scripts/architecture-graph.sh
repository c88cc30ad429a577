#!/usr/bin/env bash
# Draws docs/architecture.svg, the graph of the project's libraries and
# programs, from the build's own target graph (cmake --graphviz). Tests,
# tools and benchmarks are left out; so are the system's libraries but Qt's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/ensure-packages.sh" graphviz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "layers")
set(GRAPHVIZ_EXECUTABLES TRUE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^tst_" "^test_support" "^entry_probe$" "^page-screenshots$" "^write-icon$"
    "^x-window$" "^X11::" "^Threads::" "^Wrap" "^OpenGL::" "^Qt::" "^Qt6::Test$" "^Qt6::Platform" "^Qt6::moc$")
OPTIONS
cmake -S "$root" -B "$scratch/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
(cd "$scratch/build" && cp "$scratch/CMakeGraphVizOptions.cmake" . && cmake --graphviz=layers.dot . >/dev/null)
# Without CMake's legend; shorter labels for outside libraries given by path
# (libcsv).
sed -e '/subgraph clusterLegend/,/^}/d' "$scratch/build/layers.dot" \
  | sed -E 's#label = "[^"]*/lib([a-z0-9]+)\.so"#label = "lib\1"#' \
  | dot -Grankdir=BT -Tsvg -o "$root/docs/architecture.svg"
echo "Wrote docs/architecture.svg"
