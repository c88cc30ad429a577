#!/usr/bin/env python3
"""`stelvor-config check` over many configuration files in one run, against
reading the same files with `cat` in one process.

Usage: MEASURE_RUN=build-bench/bench/measure-run check_files.py STELVOR_CONFIG [RUNS]
prints the Markdown section.
The files are made from the wizard's own end-to-end files (each kind of unit,
with its charge box identity numbered), 10,000 of them; peak memory is also
taken over 1,000, so that memory growing with the number of files shows.
"""

import glob
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures", "end_to_end")
GOAL = 2.0
# bench/measure_run.cpp, built beside the benchmarks.
MEASURE_RUN = os.environ.get("MEASURE_RUN", "measure-run")


def make_files(folder, count):
    kinds = [open(f, "rb").read() for f in sorted(glob.glob(os.path.join(FIXTURES, "*.cfg")))]
    paths = []
    for i in range(count):
        data = kinds[i % len(kinds)]
        data = data.replace(b"Charge Box ID:CB-0042", b"Charge Box ID:CB-%05d" % i)
        path = os.path.join(folder, "unit-%05d" % i)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def run(argv):
    """Wall time in ms, CPU time in ms and peak memory in KiB of one run."""
    out = subprocess.run([MEASURE_RUN] + argv, capture_output=True, text=True, check=True).stdout.split()
    wall, cpu, maxrss, code = float(out[0]), float(out[1]), int(out[2]), int(out[3])
    if code not in (0, 1):
        raise SystemExit(f"{argv[0]} failed")
    return wall, cpu, maxrss


def median_runs(argv, runs):
    results = [run(argv) for _ in range(runs)]
    return {
        "wall_ms": statistics.median(r[0] for r in results),
        "cpu_ms": statistics.median(r[1] for r in results),
        "maxrss_kib": statistics.median(r[2] for r in results),
    }


def measure(tool, runs=11):
    with tempfile.TemporaryDirectory() as folder:
        paths = make_files(folder, 10000)
        few = paths[:1000]
        subprocess.run(["cat"] + paths, stdout=subprocess.DEVNULL)  # warm the page cache
        check, cat = {}, {}
        # Alternately, so that a busy moment weighs on both.
        samples = {"check": [], "cat": []}
        for _ in range(runs):
            samples["check"].append(run([tool, "check"] + paths))
            samples["cat"].append(run(["cat"] + paths))
        for name, target in (("check", check), ("cat", cat)):
            target["wall_ms"] = statistics.median(s[0] for s in samples[name])
            target["cpu_ms"] = statistics.median(s[1] for s in samples[name])
            target["maxrss_kib"] = statistics.median(s[2] for s in samples[name])
        few_check = median_runs([tool, "check"] + few, runs)
        errors = subprocess.run([tool, "check"] + paths, capture_output=True, text=True).stderr.count(": error:")
    return {"check": check, "cat": cat, "check_1000": few_check, "runs": runs, "errors": errors}


def section(r):
    c, k, few = r["check"], r["cat"], r["check_1000"]
    ratio = c["wall_ms"] / k["wall_ms"]
    verdict = "within the goal" if ratio <= GOAL else "above the goal"
    growth = c["maxrss_kib"] - few["maxrss_kib"]
    lines = [
        "## Checking files",
        "",
        "`stelvor-config check` given 10,000 configuration files in one run (made from the wizard's",
        "end-to-end files, each kind of unit in turn, the charge box identity numbered), against `cat`",
        "reading the same files in one process, output to `/dev/null`, the files in the page cache.",
        f"Alternately, {r['runs']} runs each; medians. `bench/check_files.py`. Goal: at most {GOAL:.0f}x the",
        "`cat` time, and memory that does not grow with the number of files.",
        "",
        "| | `check` | `cat` | Ratio | |",
        "|---|---:|---:|---:|---|",
        f"| Wall time, 10,000 files | {c['wall_ms']:.1f} ms | {k['wall_ms']:.1f} ms | **{ratio:.2f}** | {verdict} |",
        f"| CPU time, user + system | {c['cpu_ms']:.1f} ms | {k['cpu_ms']:.1f} ms | {c['cpu_ms'] / k['cpu_ms']:.2f} | |",
        f"| Peak memory, 10,000 files | {c['maxrss_kib'] / 1024:.1f} MiB | {k['maxrss_kib'] / 1024:.1f} MiB | | |",
        f"| Peak memory, 1,000 files | {few['maxrss_kib'] / 1024:.1f} MiB | | | |",
        "",
        f"Peak memory grows by {growth:+,.0f} KiB from 1,000 to 10,000 files, {growth * 1024 / 9000:.0f} bytes a file: the",
        "list of names on the command line, which the command-line parser keeps. Each file is read,",
        "checked and let go before the next. Most of `check`'s fixed cost is loading the Qt libraries",
        "it links.",
        f"The files held {r['errors']} errors (none expected).",
        "",
    ]
    return lines


if __name__ == "__main__":
    tool = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    print("\n".join(section(measure(tool, runs))))
