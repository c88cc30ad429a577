#!/usr/bin/env python3
"""Checks that the libraries keep their layers.

  check_layers.py SOURCE_DIR BUILD_DIR WIZARD_PROGRAM CONFIG_PROGRAM

1. The target graph (`cmake --graphviz`): every edge between our libraries is
   one the table below allows, and no library reaches a Qt module, or an
   outside library, that its layer may not use (through any path).
2. The sources: a file in src/LAYER/ includes headers of its own folder and
   of the layers LAYER may use only.
3. The programs: the shared libraries they name (ELF NEEDED entries). The
   wizard's include none of the network, the command-line parser, the CSV
   reader or the code page detector; stelvor-config's neither Qt Gui nor Widgets (the record's helper
   program alone draws) nor Qt WebSockets (the probe's WebSocket client is
   its own, over Qt Network).
"""
import os
import re
import subprocess
import sys
import tempfile

# What each layer may use, directly or not.
LAYERS = {
    "text": set(),
    "model": {"text"},
    "config": {"model", "text"},
    "batch": {"config", "model", "text"},
    "probe": {"text"},
    "record": {"config", "model", "text"},
    "forms": {"text"},
    "ui": {"forms", "config", "model", "text"},
    "app": {"ui", "forms", "config", "model", "text"},
    "cli": {"config", "batch", "probe", "record", "model", "text"},
}
# Qt6::Platform and Qt6::moc are build settings and tools that come with Core.
CORE = {"Qt6::Core", "Qt6::Platform", "Qt6::moc"}
WINDOW = CORE | {"Qt6::Gui", "Qt6::Widgets"}
NETWORK = CORE | {"Qt6::Network"}
# The Qt modules (and outside libraries, by a word of their name) each layer
# may reach.
OUTSIDE = {
    "text": CORE,
    "model": CORE,
    "config": CORE,
    "batch": CORE | {"csv", "uchardet"},
    "probe": NETWORK,
    "record": CORE | {"Qt6::Gui"},
    "forms": WINDOW,
    "ui": WINDOW,
    "app": WINDOW,
    "cli": NETWORK | {"csv", "uchardet", "CLI11::CLI11"},
}
WIZARD_FORBIDDEN = ("Network", "WebSockets", "libcsv", "libuchardet")
CONFIG_TOOL_FORBIDDEN = ("Qt6Gui", "Qt6Widgets", "Qt6WebSockets")

failures = []


def fail(message):
    failures.append(message)


def read_graph(source_dir, build_dir):
    with tempfile.TemporaryDirectory() as scratch:
        dot = os.path.join(scratch, "targets.dot")
        # A configure of its own, so the real build directory is not touched.
        subprocess.run(
            ["cmake", "-S", source_dir, "-B", os.path.join(scratch, "b"), "-G", "Ninja",
             "-DBUILD_TESTING=OFF", "--graphviz=" + dot],
            check=True, stdout=subprocess.DEVNULL)
        with open(dot, encoding="utf-8") as f:
            text = f.read()
    labels = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"', text))
    edges = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        edges.setdefault(labels[a], set()).add(labels[b])
    return edges


def outside_name(node):
    # The code page detector, by pkg-config's target or by its file.
    if "uchardet" in node.lower():
        return "uchardet"
    if node.startswith("Qt6::") or "::" in node:
        return node
    if "csv" in os.path.basename(node):
        return "csv"
    return node


def reach(edges, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in edges.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def check_graph(edges):
    for layer in LAYERS:
        if layer not in edges and layer != "record":
            fail(f"graph: no library named {layer}")
        for used in edges.get(layer, ()):
            if used in LAYERS and used not in LAYERS[layer]:
                fail(f"graph: {layer} links {used}, which its layer may not use")
        for node in reach(edges, layer):
            if node in LAYERS:
                if node not in LAYERS[layer]:
                    fail(f"graph: {layer} reaches {node}")
                continue
            name = outside_name(node)
            if name.startswith("Qt6::") or name in ("csv", "uchardet", "CLI11::CLI11"):
                if name not in OUTSIDE[layer]:
                    fail(f"graph: {layer} reaches {name}")


def check_includes(source_dir):
    src = os.path.join(source_dir, "src")
    pattern = re.compile(r'^\s*#\s*include\s*"([a-z]+)/', re.M)
    for layer in sorted(os.listdir(src)):
        folder = os.path.join(src, layer)
        if not os.path.isdir(folder) or not any(n.endswith((".h", ".cpp")) for n in os.listdir(folder)):
            continue
        if layer not in LAYERS:
            fail(f"src/{layer}/: a folder no layer describes")
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for used in pattern.findall(f.read()):
                    if used != layer and used not in LAYERS[layer]:
                        fail(f"src/{layer}/{name}: includes {used}/, which {layer} may not use")


def check_program_libraries(program, forbidden):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True,
                         text=True).stdout
    needed = re.findall(r"\(NEEDED\).*\[(.*)\]", out)
    if not needed:
        fail(f"{program}: no shared libraries read")
    for lib in needed:
        if any(word in lib for word in forbidden):
            fail(f"{os.path.basename(program)} needs {lib}")


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    source_dir, build_dir, wizard, config_tool = sys.argv[1:]
    check_graph(read_graph(source_dir, build_dir))
    check_includes(source_dir)
    if sys.platform.startswith("linux"):
        check_program_libraries(wizard, WIZARD_FORBIDDEN)
        check_program_libraries(config_tool, CONFIG_TOOL_FORBIDDEN)
    for message in failures:
        print(message)
    if not failures:
        print("The layers hold.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
