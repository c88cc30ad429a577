#!/usr/bin/env python3
"""Runs every benchmark and writes the results, with the machine they came
from, as Markdown.

Usage: report.py BENCH_BIN_DIR OUTPUT.md
  BENCH_BIN_DIR holds startup-wizard, startup-bare and wizard-bench.
  STARTUP_RUNS (environment) sets the start-up runs per program (30).
"""

import datetime
import glob
import json
import os
import platform
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_files  # noqa: E402
import startup  # noqa: E402

# The in-process cases and how many steps callgrind counts for each.
CASES = [
    ("keystroke", 50, "One key typed in the model name: the key event, the decoding, and what the change handler does to the window (alternately the completing letter and Backspace)"),
    ("compose", 100, "Composing the text of a full configuration: every setting ticked and given a value"),
    ("save", 20, "One save to disk: the values read from a filled-in window, composed and written whole (temporary file, flush, rename) in a temporary directory"),
    ("window", 5, "Building the wizard window with all its drop-down lists filled (the window's constructor)"),
]

GOAL = 1.10


def sh(cmd):
    try:
        return subprocess.run(cmd, shell=True, capture_output=True, text=True).stdout.strip()
    except OSError:
        return ""


def machine(bin_dir):
    cpu = ""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    mem_kib = 0
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                mem_kib = int(line.split()[1])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    commit = sh(f"git -C '{root}' rev-parse --short HEAD")
    return {
        "Date": datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z"),
        "CPU": cpu,
        "Cores (nproc)": sh("nproc"),
        "Memory": f"{mem_kib / 1024 / 1024:.1f} GiB",
        "System": f"{platform.system()} {platform.release()}, {sh('. /etc/os-release && echo $PRETTY_NAME')}",
        "Qt": sh(f"'{bin_dir}/wizard-bench' --qt-version"),
        "Compiler": sh("c++ --version | head -1"),
        "Valgrind": sh("valgrind --version"),
        "Commit": commit,
    }


def callgrind(argv, dump_part=None):
    """Instructions counted by callgrind: the whole collection, or one dumped part."""
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "cg.out")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_HASH_SEED="0")
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
        if dump_part is None:
            cmd.append("--collect-atstart=no")
        subprocess.run(cmd + argv, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = out if dump_part is None else f"{out}.{dump_part}"
        with open(path) as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    return int(line.split()[1])
    raise RuntimeError(f"no callgrind total for {argv}")


def google_benchmark(bin_dir):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run(
        [f"{bin_dir}/wizard-bench", "--benchmark_format=json", "--benchmark_repetitions=5",
         "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.3"],
        env=env, check=True, capture_output=True, text=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        name = b["run_name"].split("/")[0]
        results.setdefault(name, {})[b["aggregate_name"]] = b
    return results


def fmt_time_us(us):
    return f"{us / 1000:.2f} ms" if us >= 1000 else f"{us:.1f} µs"


def main():
    bin_dir, output = sys.argv[1], sys.argv[2]
    runs = int(os.environ.get("STARTUP_RUNS", "30"))
    wizard, bare = f"{bin_dir}/startup-wizard", f"{bin_dir}/startup-bare"

    info = machine(bin_dir)
    print(f"start-up: {runs} runs of each program, alternately ...", flush=True)
    st = startup.compare(wizard, bare, runs)
    startup.print_summary(st)

    print("start-up under callgrind ...", flush=True)
    st_ir = {"wizard": callgrind([wizard], dump_part=1), "bare": callgrind([bare], dump_part=1)}
    print(f"  instructions until shown and idle: wizard {st_ir['wizard']:,}, bare window {st_ir['bare']:,}, "
          f"ratio {st_ir['wizard'] / st_ir['bare']:.3f}")

    print("in process, Google Benchmark ...", flush=True)
    gb = google_benchmark(bin_dir)
    print("in process, callgrind ...", flush=True)
    ir = {}
    for name, steps, _ in CASES:
        ir[name] = callgrind([f"{bin_dir}/wizard-bench", f"--case={name}", f"--iterations={steps}"]) / steps
        med = gb[name]["median"]
        print(f"  {name:10s} {fmt_time_us(med['real_time']):>10s}  {ir[name]:>14,.0f} instructions", flush=True)

    print("check over 10,000 files, against cat ...", flush=True)
    check_files.MEASURE_RUN = os.path.join(bin_dir, "measure-run")
    checking = check_files.measure(os.path.join(bin_dir, "..", "src", "stelvor-config"))
    print(f"  check {checking['check']['wall_ms']:.1f} ms, cat {checking['cat']['wall_ms']:.1f} ms", flush=True)

    w, b, r = st["wizard"], st["bare"], st["ratio"]
    verdict = lambda ratio: "within the goal" if ratio <= GOAL else "above the goal"
    lines = []
    add = lines.append
    add("# Performance")
    add("")
    add("Written by `bench/run.sh` (do not edit by hand; the history at the end comes from")
    add("`bench/history.md`). Benchmarks measure; no test asserts a time.")
    add("")
    add("## Machine")
    add("")
    add("| | |")
    add("|---|---|")
    for k, v in info.items():
        add(f"| {k} | {v} |")
    add("")
    add("## Start-up, whole process")
    add("")
    add(f"The wizard's real start-up (`bench/startup_wizard.cpp`: `RunApplication` with")
    add("`Application->CreateForm(Form1)`, as `main()` does) against a bare Qt program that shows one")
    add("window with one button (`bench/startup_bare.cpp`), the floor the toolkit sets. Each program")
    add("reports the moment its window has painted and a zero-time timer queued after that has run")
    add("(shown, and the event loop idle); the time is from just before the driver starts the process")
    add("to that moment. Peak memory is the child's `ru_maxrss` from `wait4`. The two programs run")
    add(f"alternately, {runs} runs each, on the offscreen platform (`QT_QPA_PLATFORM=offscreen`); the")
    add(f"figures are medians. Goal: a ratio of at most {GOAL:.2f} for time and for memory.")
    add("")
    add("| | Wizard | Bare window | Ratio | |")
    add("|---|---:|---:|---:|---|")
    add(f"| Shown and idle (median) | {w['idle_ms']:.1f} ms | {b['idle_ms']:.1f} ms | **{r['idle_ms']:.3f}** | {verdict(r['idle_ms'])} |")
    add(f"| Shown and idle (fastest run) | {w['idle_ms_min']:.1f} ms | {b['idle_ms_min']:.1f} ms | {w['idle_ms_min'] / b['idle_ms_min']:.3f} | |")
    add(f"| Peak memory, ru_maxrss (median) | {w['maxrss_kib'] / 1024:.1f} MiB | {b['maxrss_kib'] / 1024:.1f} MiB | **{r['maxrss_kib']:.3f}** | {verdict(r['maxrss_kib'])} |")
    add(f"| Until the process has exited (median) | {w['exit_ms']:.1f} ms | {b['exit_ms']:.1f} ms | {r['exit_ms']:.3f} | |")
    add(f"| CPU time of the whole process, user + system (median) | {w['cpu_ms']:.1f} ms | {b['cpu_ms']:.1f} ms | {r['cpu_ms']:.3f} | |")
    add(f"| Instructions until shown and idle (callgrind) | {st_ir['wizard']:,} | {st_ir['bare']:,} | {st_ir['wizard'] / st_ir['bare']:.3f} | |")
    add("")
    add("Wall-clock start-up on a busy two-core machine swings from one session to the next (other")
    add("builds run beside it); alternating the programs cancels most of it, but the instruction")
    add("count, which callgrind repeats exactly, is the figure to compare across commits.")
    add("")
    add("## In process")
    add("")
    add("`build-bench/bench/wizard-bench` (Google Benchmark; wall-clock time, median of 5 repetitions)")
    add("and the instructions one step takes under callgrind (`wizard-bench --case=NAME")
    add("--iterations=N` under `valgrind --tool=callgrind --collect-atstart=no`, collection switched on")
    add("around the measured steps only, after one unmeasured warm-up step, `QT_HASH_SEED=0`).")
    add("The instruction counts repeat from run to run to within a few hundredths of a per cent: a")
    add("change of more than about 1 % is a real change in the work done.")
    add("")
    add("| Case | What one step is | Time (median) | CPU time | Instructions per step |")
    add("|---|---|---:|---:|---:|")
    for name, steps, what in CASES:
        med = gb[name]["median"]
        add(f"| `{name}` | {what} | {fmt_time_us(med['real_time'])} | {fmt_time_us(med['cpu_time'])} | {ir[name]:,.0f} |")
    add("")
    add("Debian's Google Benchmark package prints \"Library was built as DEBUG\"; that concerns the")
    add("library's own bookkeeping, not the code measured, which is built as Release.")
    add("")
    lines.extend(check_files.section(checking))
    history = os.path.join(os.path.dirname(os.path.abspath(__file__)), "history.md")
    if os.path.exists(history):
        with open(history) as f:
            lines.append(f.read().rstrip())
        add("")
    with open(output, "w") as f:
        f.write("\n".join(lines))
    print(f"written: {output}")


if __name__ == "__main__":
    main()
