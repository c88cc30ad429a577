#!/usr/bin/env python3
"""Start-up of the wizard against a bare Qt window, run by run in turn.

Each run starts the program, takes the time from just before the start until
the program reports that its window is shown and the event loop is idle, and
the peak resident memory of the process (ru_maxrss from wait4). The two
programs run alternately so that any load on the machine falls on both alike.

Usage: startup.py WIZARD BARE [RUNS] [--json FILE]
"""

import json
import os
import statistics
import subprocess
import sys
import time


def one_run(program):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic_ns()
    child = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    end = time.monotonic_ns()
    child.returncode = os.waitstatus_to_exitcode(status)
    idle = None
    for line in out.decode(errors="replace").splitlines():
        if line.startswith("idle_ns "):
            idle = int(line.split()[1])
    if child.returncode != 0 or idle is None:
        sys.exit(f"{program}: exit code {child.returncode}, no idle mark")
    return {
        "idle_ms": (idle - start) / 1e6,
        "exit_ms": (end - start) / 1e6,
        "maxrss_kib": usage.ru_maxrss,
        "cpu_ms": (usage.ru_utime + usage.ru_stime) * 1000,
    }


def compare(wizard, bare, runs):
    """Runs both programs alternately and returns medians and ratios."""
    # One unmeasured run each, so that both start from warm file caches.
    one_run(wizard)
    one_run(bare)
    results = {"wizard": [], "bare": []}
    for _ in range(runs):
        results["wizard"].append(one_run(wizard))
        results["bare"].append(one_run(bare))

    summary = {"runs": runs}
    for name, rows in results.items():
        summary[name] = {
            key: statistics.median(r[key] for r in rows) for key in ("idle_ms", "exit_ms", "maxrss_kib", "cpu_ms")
        }
        summary[name]["idle_ms_min"] = min(r["idle_ms"] for r in rows)
        summary[name]["idle_ms_max"] = max(r["idle_ms"] for r in rows)
    summary["ratio"] = {
        key: summary["wizard"][key] / summary["bare"][key] for key in ("idle_ms", "exit_ms", "maxrss_kib", "cpu_ms")
    }
    return summary


def print_summary(summary):
    w, b, r = summary["wizard"], summary["bare"], summary["ratio"]
    print(f"start-up, {summary['runs']} runs each, alternately (medians)")
    print(f"  shown and idle: wizard {w['idle_ms']:.1f} ms, bare window {b['idle_ms']:.1f} ms, ratio {r['idle_ms']:.3f}")
    print(f"  peak memory:    wizard {w['maxrss_kib'] / 1024:.1f} MiB, bare window {b['maxrss_kib'] / 1024:.1f} MiB, ratio {r['maxrss_kib']:.3f}")
    print(f"  until exit:     wizard {w['exit_ms']:.1f} ms, bare window {b['exit_ms']:.1f} ms, ratio {r['exit_ms']:.3f}")
    print(f"  CPU, whole run: wizard {w['cpu_ms']:.1f} ms, bare window {b['cpu_ms']:.1f} ms, ratio {r['cpu_ms']:.3f}")


def main():
    args = sys.argv[1:]
    json_out = None
    if "--json" in args:
        i = args.index("--json")
        json_out = args[i + 1]
        del args[i:i + 2]
    wizard, bare = args[0], args[1]
    runs = int(args[2]) if len(args) > 2 else 30
    summary = compare(wizard, bare, runs)
    print_summary(summary)
    if json_out:
        with open(json_out, "w") as f:
            json.dump(summary, f, indent=1)


if __name__ == "__main__":
    main()
