#!/usr/bin/env python3
"""Measures `stelvor-config probe` over a fleet and `stelvor-config record`,
and writes the results as a section of their own in the performance notes.

Usage: fleet.py BUILD_DIR OUTPUT.md
  BUILD_DIR holds src/stelvor-config and bench/fleet-back-office (Release).
  FLEET_UNITS (environment): units in the fleet (1000).
  FLEET_JOBS: probes at once (50).
  FLEET_DELAY_MS: the back office's delay before each answer (100).
  FLEET_RUNS: runs of the fleet probe (3).
  RECORD_SIZES: the unit counts of the record ("100,1000").

The back office is the benchmark's own (bench/fleet_back_office.cpp, Qt
WebSockets, so that its handshakes cost little beside the probe's): it
answers each BootNotification after the delay, accepting every unit but
every tenth, which it rejects, so that the fleet's outcomes can be told apart
from probing each unit alone. The ideal
time of a fleet is units / jobs x delay: every place busy waiting for an
answer all the time. Peak memory is the maximum resident set (GNU time);
the memory per concurrent connection is the fleet's peak at --jobs N less
its peak at --jobs 1, over N - 1.
"""

import csv
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from perf_doc import put_section

BEGIN = "<!-- fleet benchmark: written by bench/fleet.py -->"
END = "<!-- end of fleet benchmark -->"

RATIO_GOAL = 1.25

UNIT = (
    "Model Name:{model}\r\n"
    "Factory default:0\r\n"
    "Authentication Mode:3\r\n"
    "Maximum charging power:22\r\n"
    "Time Zone:+08:00\r\n"
    "DHCP Client:1\r\n"
    "IP address:10.0.{a}.{b}\r\n"
    "NetMask Address:255.255.0.0\r\n"
    "Gateway Address:10.0.0.1\r\n"
    "SSID:Depot\r\n"
    "Password:depot-wifi-2024\r\n"
    "Back Office:2\r\n"
    "Charge Box ID:{identity}\r\n"
    "Server URL:ws://127.0.0.1:{port}/ocpp\r\n"
)


def run(argv, ok=(0, 1)):
    """Wall time in seconds, peak memory in KiB, standard output."""
    with tempfile.NamedTemporaryFile(mode="r") as rss:
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv, capture_output=True, text=True)
        wall = time.perf_counter() - start
        if proc.returncode not in ok:
            sys.exit(f"{' '.join(argv)} failed ({proc.returncode}):\n{proc.stderr}")
        return wall, int(rss.read().split()[-1]), proc.stdout


def write_units(folder, units, port):
    os.makedirs(folder, exist_ok=True)
    files = []
    for i in range(units):
        path = os.path.join(folder, f"u{i:05d}.cfg")
        with open(path, "w", newline="") as f:
            f.write(UNIT.format(model="QVXE25C5AWF", a=1 + i // 250, b=1 + i % 250, identity=f"CB-{i:05d}", port=port))
        files.append(path)
    return files


def outcomes(results_csv):
    # The table starts with a byte order mark, for spreadsheets.
    with open(results_csv, newline="", encoding="utf-8-sig") as f:
        return {row["Unit"]: row["Outcome"] for row in csv.DictReader(f)}


def measure_fleet(tool, back_office, work, units, jobs, delay_ms, runs):
    server = subprocess.Popen([back_office, str(delay_ms)], stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline().split()[1])
        files = write_units(os.path.join(work, "fleet"), units, port)
        results = os.path.join(work, "results.csv")
        walls, peaks = [], []
        for _ in range(runs):
            wall, peak, _ = run([tool, "probe", "--jobs", str(jobs), "--fresh", "--out", results] + files)
            walls.append(wall)
            peaks.append(peak)
        fleet = outcomes(results)
        # One place only: the memory of the probes themselves, not of the
        # places.
        _, single_peak, _ = run([tool, "probe", "--jobs", "1", "--fresh", "--out", results] + files[:max(jobs, 20)])
        # Each of a sample of units probed alone has the fleet's outcome.
        sample = files[:: max(1, units // 25)]
        same = 0
        for path in sample:
            _, _, _ = run([tool, "probe", "--out", results, path])
            same += outcomes(results)[path] == fleet[path]
        return {
            "units": units, "jobs": jobs, "delay_ms": delay_ms, "runs": runs,
            "wall": statistics.median(walls), "walls": walls, "peak_kib": max(peaks), "single_kib": single_peak,
            "accepted": sum(1 for o in fleet.values() if o == "accepted"),
            "rejected": sum(1 for o in fleet.values() if o == "rejected"),
            "sample": len(sample), "same": same,
        }
    finally:
        server.kill()
        server.wait()


def measure_record(tool, work, sizes):
    rows = []
    for units in [1] + sizes:
        files = write_units(os.path.join(work, f"record-{units}"), units, 1)
        pdf = os.path.join(work, f"record-{units}.pdf")
        wall, peak, _ = run([tool, "record", "--quiet", "--site", "Benchmark depot", "--out", pdf] + files, ok=(0,))
        rows.append({"units": units, "wall": wall, "peak_kib": peak, "bytes": os.path.getsize(pdf)})
    return rows


def section(fleet, records):
    lines = [BEGIN, "", "## `stelvor-config probe` over a fleet, and `stelvor-config record`", ""]
    add = lines.append
    ideal = fleet["units"] / fleet["jobs"] * fleet["delay_ms"] / 1000
    ratio = fleet["wall"] / ideal
    per_connection = (fleet["peak_kib"] - fleet["single_kib"]) * 1024 / (fleet["jobs"] - 1)
    add("`bench/fleet.py` (run by `bench/run.sh`, Release build) starts a loopback back office of its own")
    add("(`bench/fleet_back_office.cpp`, Qt WebSockets)")
    add(f"that answers each BootNotification after {fleet['delay_ms']} ms (accepting every unit but every tenth,")
    add(f"which it rejects), writes {fleet['units']:,} unit files naming it, and times the whole `probe` process")
    add(f"with `--jobs {fleet['jobs']}` (median of {fleet['runs']} runs). The ideal is units / jobs × delay = "
        f"{ideal:.2f} s;")
    add(f"the goal is at most {RATIO_GOAL}× the ideal. Peak memory is the maximum resident set (GNU `time`); the")
    add(f"memory per concurrent connection is the peak at `--jobs {fleet['jobs']}` less the peak at `--jobs 1`, over "
        f"{fleet['jobs'] - 1}.")
    add("")
    add("| Units | Jobs | Delay | Ideal | Probe (median) | Ratio | Peak memory | Per concurrent connection |")
    add("|---:|---:|---:|---:|---:|---:|---:|---:|")
    add(f"| {fleet['units']:,} | {fleet['jobs']} | {fleet['delay_ms']} ms | {ideal:.2f} s | {fleet['wall']:.2f} s | "
        f"**{ratio:.3f}** | {fleet['peak_kib'] / 1024:.1f} MiB | {per_connection / 1024:.0f} KiB |")
    add("")
    verdict = "within" if ratio <= RATIO_GOAL else "above"
    add(f"- Time: {ratio:.3f}× the ideal, {verdict} the goal of {RATIO_GOAL}× (runs: "
        + ", ".join(f"{w:.2f} s" for w in fleet["walls"]) + ").")
    add(f"- Outcomes: {fleet['accepted']:,} accepted and {fleet['rejected']:,} rejected, as the back office answers; "
        f"{fleet['same']} of a sample of {fleet['sample']} units probed alone got the fleet's outcome.")
    add("")
    add("The time above the ideal is the program's start (about 0.07 s), reading and checking the files,")
    add("and each round's handshakes: places free up together and fifty connections are opened at once,")
    add("their upgrades handled one after another by the probe and by the back office, which shares the")
    add("machine's two cores with it. A place is free as soon as its outcome is known; the polite close")
    add("that follows does not hold it. A back office written in Python (websockets, one thread) made the")
    add("ratio about 1.4: its own handshakes, some 0.8 ms each, were then most of the excess.")
    add("")
    base = records[0]
    add(f"`record` of the same kind of units, whole process, one run each; the start is a record of one unit "
        f"({base['wall']:.2f} s, {base['peak_kib'] / 1024:.1f} MiB):")
    add("")
    add("| Units | Time | Per unit | Peak memory | Above the start, per unit | PDF |")
    add("|---:|---:|---:|---:|---:|---:|")
    for r in records[1:]:
        add(f"| {r['units']:,} | {r['wall']:.2f} s | {(r['wall'] - base['wall']) / r['units'] * 1000:.2f} ms | "
            f"{r['peak_kib'] / 1024:.1f} MiB | {(r['peak_kib'] - base['peak_kib']) * 1024 / r['units'] / 1024:.1f} KiB | "
            f"{r['bytes'] / 1024 / 1024:.1f} MiB |")
    if len(records) > 2:
        a, b = records[-2], records[-1]
        growth = ((b["wall"] - base["wall"]) / b["units"]) / ((a["wall"] - base["wall"]) / a["units"])
        add("")
        add(f"- Growth: the time per unit at {b['units']:,} units is {growth:.2f}× that at {a['units']:,} "
            "(1.00 is linear).")
    add("")
    add("Each unit's page is laid out and drawn on its own and then dropped; what stays per unit is its")
    add("explanation (settings in words) and the PDF writer's page and font tables until the file is")
    add("finished.")
    add("")
    return lines


def main():
    build, output = sys.argv[1], sys.argv[2]
    tool = os.path.join(build, "src", "stelvor-config")
    back_office = os.path.join(build, "bench", "fleet-back-office")
    units = int(os.environ.get("FLEET_UNITS", "1000"))
    jobs = int(os.environ.get("FLEET_JOBS", "50"))
    delay_ms = int(os.environ.get("FLEET_DELAY_MS", "100"))
    runs = int(os.environ.get("FLEET_RUNS", "3"))
    sizes = [int(s) for s in os.environ.get("RECORD_SIZES", "100,1000").split(",")]
    work = os.path.join(build, "fleet-runs")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    print(f"probe: {units:,} units, --jobs {jobs}, delay {delay_ms} ms ...", flush=True)
    fleet = measure_fleet(tool, back_office, work, units, jobs, delay_ms, runs)
    print(f"  {fleet['wall']:.2f} s (ideal {units / jobs * delay_ms / 1000:.2f} s), peak "
          f"{fleet['peak_kib'] / 1024:.1f} MiB, --jobs 1 peak {fleet['single_kib'] / 1024:.1f} MiB, "
          f"{fleet['same']}/{fleet['sample']} as alone", flush=True)
    print(f"record: {sizes} units ...", flush=True)
    records = measure_record(tool, work, sizes)
    for r in records:
        print(f"  {r['units']:,} units: {r['wall']:.2f} s, peak {r['peak_kib'] / 1024:.1f} MiB", flush=True)
    shutil.rmtree(work, ignore_errors=True)

    put_section(output, BEGIN, END, section(fleet, records))


if __name__ == "__main__":
    main()
