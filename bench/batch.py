#!/usr/bin/env python3
"""Measures `stelvor-config batch` against its floor and writes the results
as a section of their own in the performance notes.

Usage: batch.py BUILD_DIR OUTPUT.md
  BUILD_DIR holds src/stelvor-config and bench/batch-floor (Release).
  BATCH_SIZES (environment): the unit counts, "1000,10000,100000".
  BATCH_RUNS: runs of each program per size up to 10,000 units (3).
  BATCH_FLOOR_MAX: the largest size the floor is run at (10000); the
    largest size serves the memory figure and the growth of the time.

The batch's time is its whole process: reading the template and the table,
checking every unit, writing every file and the report. The floor's is only
its writing of the same files the same way (bench/batch_floor.cpp). Peak
memory is the maximum resident set that GNU time reports; the program's
start is a batch of one unit.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from perf_doc import put_section

BEGIN = "<!-- batch benchmark: written by bench/batch.py -->"
END = "<!-- end of batch benchmark -->"

TIME_GOAL = 1.3
# CPU time (user and system), where the waiting for the disk does not count.
CPU_GOAL = 1.1

# The settings every unit shares: a unit with every page, static addresses
# in 10.0.0.0/8.
SITE = (
    "Model Name:QVXE25C5AAF\r\n"
    "Factory default:0\r\n"
    "Authentication Mode:3\r\n"
    "Maximum charging power:22\r\n"
    "Maximum charging SOC:80\r\n"
    "Time Zone:+08:00\r\n"
    "Default language:0\r\n"
    "DHCP Client:1\r\n"
    "IP address:10.0.0.2\r\n"
    "NetMask Address:255.0.0.0\r\n"
    "Gateway Address:10.0.0.1\r\n"
    "APN:internet\r\n"
    "SSID:Depot\r\n"
    "Password:depot-wifi-2024\r\n"
    "Authentication:0\r\n"
    "Prorocol:0\r\n"
    "Encryption:0\r\n"
    "Back Office:2\r\n"
    "Local list support:1\r\n"
    "Offline policy:0\r\n"
    "Server URL:wss://csms.example.com/ocpp\r\n"
)

MODELS = ["QVXE25C5AAF", "QVXE25C5AWF", "QVXE25C5AUF", "QVXE25C5AEF"]


def address(i):
    """A unit's own address in 10.0.0.0/8: from 10.0.1.1 on, never .0 or .255 at the end."""
    n = i + 254
    return f"10.{n // (254 * 256)}.{(n // 254) % 256}.{n % 254 + 1}"


def write_table(path, units):
    """Model name, identity, address and power per unit, a quoted SSID in every fifth."""
    with open(path, "w", newline="") as f:
        f.write("Model Name,Charge Box ID,IP address,Maximum charging power,SSID\r\n")
        for i in range(units):
            ssid = f"\"Bay {i % 40}, west\"" if i % 5 == 0 else ""
            f.write(f"{MODELS[i % len(MODELS)]},CB-{i:06d},{address(i)},{10 + i % 16},{ssid}\r\n")


def run(argv):
    """Wall time in seconds, peak memory in KiB, standard output and CPU time
    (user and system) in seconds.

    Peak memory comes from GNU time: the maximum resident set of a child
    that Python forks counts Python's own pages from before the exec."""
    with tempfile.NamedTemporaryFile(mode="r") as rss:
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", rss.name] + argv, capture_output=True,
                              text=True)
        wall = time.perf_counter() - start
        if proc.returncode != 0:
            sys.exit(f"{' '.join(argv)} failed ({proc.returncode}):\n{proc.stderr}")
        maxrss, user, system = rss.read().split()[-3:]
        return wall, int(maxrss), proc.stdout, float(user) + float(system)


def measure(build, work, units, runs, with_floor):
    tool = os.path.join(build, "src", "stelvor-config")
    floor = os.path.join(build, "bench", "batch-floor")
    site = os.path.join(work, "site.cfg")
    table = os.path.join(work, f"units-{units}.csv")
    write_table(table, units)
    batch_out, floor_out = os.path.join(work, "batch-out"), os.path.join(work, "floor-out")
    batch_times, floor_times, rss, batch_cpu, floor_cpu = [], [], [], [], []
    for _ in range(runs):
        shutil.rmtree(batch_out, ignore_errors=True)
        wall, maxrss, _, cpu = run([tool, "batch", "--template", site, table, "--out", batch_out, "--quiet"])
        batch_times.append(wall)
        batch_cpu.append(cpu)
        rss.append(maxrss)
        if with_floor:
            shutil.rmtree(floor_out, ignore_errors=True)
            _, _, out, _ = run([floor, batch_out, floor_out])
            floor_times.append(float(re.search(r"([0-9.]+) s cpu", out).group(1)))
            floor_cpu.append(float(re.search(r"cpu ([0-9.]+) s", out).group(1)))
    if with_floor:
        # The floor wrote the same bytes.
        sample = sorted(os.listdir(floor_out))[:: max(1, units // 50)]
        for name in sample:
            with open(os.path.join(batch_out, name, "TavikEVSEConfig"), "rb") as a, \
                    open(os.path.join(floor_out, name, "TavikEVSEConfig"), "rb") as b:
                assert a.read() == b.read(), name
    shutil.rmtree(batch_out, ignore_errors=True)
    shutil.rmtree(floor_out, ignore_errors=True)
    os.remove(table)
    return {
        "units": units,
        "batch": statistics.median(batch_times),
        "floor": statistics.median(floor_times) if floor_times else None,
        "batch_cpu": statistics.median(batch_cpu),
        "floor_cpu": statistics.median(floor_cpu) if floor_cpu else None,
        "maxrss_kib": max(rss),
        "runs": runs,
    }


def section(results, start_kib):
    lines = [BEGIN, "", "## `stelvor-config batch`", ""]
    add = lines.append
    add("`bench/batch.py` (run by `bench/run.sh`, Release build) makes a site template with every")
    add("page and a static address, and tables of 1,000 to 100,000 units (model name, charge box")
    add("identity, IP address, power, and a quoted SSID with a comma in every fifth row), then times")
    add("the whole `batch` process (reading, checking every unit, writing every file and the report,")
    add("each file read back for its SHA-256) against its floor, `bench/batch_floor.cpp`: the same")
    add("files written with a data sync and an atomic rename each (QSaveFile: temporary file, mode")
    add("0600, `fdatasync`, renamed), timed around the writing alone. The batch does that too and")
    add("then syncs the file system once (`syncfs`) before it reports the run, so that no file is")
    add("reported as written before its name is on the disk as well. CPU time is user plus system")
    add("time (GNU `time` for the batch, `clock()` around the writing for the floor). Peak memory is the maximum resident set (GNU `time`); the")
    add(f"program's start is a batch of one unit ({start_kib / 1024:.1f} MiB). Figures are medians of the")
    add("runs given.")
    add(f"Goals: at most {CPU_GOAL}× the floor's CPU time and {TIME_GOAL}× its time at 10,000 units, time")
    add("growing linearly, and peak")
    add("memory at 100,000 units within a few hundred bytes per unit above the start.")
    add("")
    add("| Units | Runs | Batch | Floor | Ratio | Batch CPU | Floor CPU | CPU ratio | Batch per unit | Peak memory "
        "| Above the start, per unit |")
    add("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for r in results:
        floor = f"{r['floor']:.2f} s" if r["floor"] is not None else "not run"
        ratio = f"**{r['batch'] / r['floor']:.3f}**" if r["floor"] is not None else ""
        floor_cpu = f"{r['floor_cpu']:.2f} s" if r["floor_cpu"] is not None else "not run"
        cpu_ratio = f"**{r['batch_cpu'] / r['floor_cpu']:.3f}**" if r["floor_cpu"] else ""
        per_unit_bytes = (r["maxrss_kib"] - start_kib) * 1024 / r["units"]
        add(f"| {r['units']:,} | {r['runs']} | {r['batch']:.2f} s | {floor} | {ratio} | {r['batch_cpu']:.2f} s | "
            f"{floor_cpu} | {cpu_ratio} | {r['batch'] / r['units'] * 1000:.2f} ms | {r['maxrss_kib'] / 1024:.1f} MiB "
            f"| {per_unit_bytes:.0f} B |")
    add("")
    timed = [r for r in results if r["floor"] is not None]
    if timed:
        r = timed[-1]
        ratio = r["batch"] / r["floor"]
        verdict = "within" if ratio <= TIME_GOAL else "above"
        add(f"- Time at {r['units']:,} units: {ratio:.3f}× the floor, {verdict} the goal of {TIME_GOAL}×.")
        if r["floor_cpu"]:
            cpu_ratio = r["batch_cpu"] / r["floor_cpu"]
            verdict = "within" if cpu_ratio <= CPU_GOAL else "above"
            add(f"- CPU time at {r['units']:,} units: {cpu_ratio:.3f}× the floor's, {verdict} the goal of "
                f"{CPU_GOAL}×.")
    if len(results) > 1:
        a, b = results[-2], results[-1]
        growth = (b["batch"] / b["units"]) / (a["batch"] / a["units"])
        add(f"- Growth: the time per unit at {b['units']:,} units is {growth:.2f}× that at {a['units']:,} "
            "(1.00 is linear).")
    last = results[-1]
    add(f"- Memory at {last['units']:,} units: {(last['maxrss_kib'] - start_kib) * 1024 / last['units']:.0f} bytes "
        "per unit above the start.")
    add("")
    add("Both programs spend nearly all their time waiting for each file to reach the disk (one")
    add("flush per file); the batch's own work, reading the table twice (once to check every unit,")
    add("once to write), reading each file back for its digest and writing the report, is the rest.")
    add("What stays in memory per unit is what the checks across units need: the identities, the")
    add("static addresses and the folder names seen, plus the table's text itself. Disk flush times")
    add("on this shared virtual machine swing between runs, so the ratio moves by a few hundredths")
    add("from one run to the next.")
    add("")
    return lines


def main():
    build, output = sys.argv[1], sys.argv[2]
    sizes = [int(s) for s in os.environ.get("BATCH_SIZES", "1000,10000,100000").split(",")]
    runs = int(os.environ.get("BATCH_RUNS", "3"))
    floor_max = int(os.environ.get("BATCH_FLOOR_MAX", "10000"))
    work = os.path.join(build, "batch-runs")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "site.cfg"), "w", newline="") as f:
        f.write(SITE)

    start = measure(build, work, 1, 3, False)["maxrss_kib"]
    results = []
    for units in sizes:
        print(f"batch: {units:,} units ...", flush=True)
        r = measure(build, work, units, runs if units <= 10000 else 1, units <= floor_max)
        results.append(r)
        floor = (f", floor {r['floor']:.2f} s, ratio {r['batch'] / r['floor']:.3f}, CPU {r['batch_cpu']:.2f} s "
                 f"against {r['floor_cpu']:.2f} s" if r["floor"] else "")
        print(f"  batch {r['batch']:.2f} s{floor}, peak {r['maxrss_kib'] / 1024:.1f} MiB "
              f"({(r['maxrss_kib'] - start) * 1024 / units:.0f} B per unit above the start)", flush=True)
    shutil.rmtree(work, ignore_errors=True)

    put_section(output, BEGIN, END, section(results, start))


if __name__ == "__main__":
    main()
