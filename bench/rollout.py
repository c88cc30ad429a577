#!/usr/bin/env python3
"""Measures a rollout's round through the results table: `probe --out` over
a large fleet, `probe --retry` of the same fleet, and `record
--probe-results`, and reading and updating a table of a whole region's
units. Writes the results as a section of their own in the performance
notes.

Usage: rollout.py BUILD_DIR OUTPUT.md
  BUILD_DIR holds src/stelvor-config and bench/fleet-back-office (Release).
  ROLLOUT_UNITS (environment): units in the round (10000).
  ROLLOUT_JOBS: probes at once (200).
  ROLLOUT_TABLE_ROWS: rows of the large table (100000).

The back office is the fleet benchmark's own, answering at once (no delay),
rejecting every tenth unit: the retry round boots those again and leaves
the accepted ones alone. The large table is made by the script (rows as the
probe writes them, three warnings and two requests each), and a `--retry`
of a few units over it reads it whole and writes it back, as an update of a
site's table does; `record` reads it for the same few units.
"""

import hashlib
import os
import shutil
import subprocess
import sys

from fleet import run, write_units
from perf_doc import put_section

BEGIN = "<!-- rollout benchmark: written by bench/rollout.py -->"
END = "<!-- end of rollout benchmark -->"


def large_table(path, rows, files):
    """A table of `rows` accepted units, the last ones being `files`."""
    with open(path, "w", newline="", encoding="utf-8") as f:
        f.write("\ufeffUnit,Identity,Endpoint,Outcome,Time,SHA-256,Message,Warnings,Back office asked\r\n")
        digests = {}
        for file in files:
            with open(file, "rb") as unit:
                digests[file] = hashlib.sha256(unit.read()).hexdigest()
        for i in range(rows):
            if i >= rows - len(files):
                file = files[i - (rows - len(files))]
                unit, identity, digest = file, f"CB-{i - (rows - len(files)):05d}", digests[file]
            else:
                unit, identity = f"region/site-{i // 100:04d}/unit-{i % 100:02d}", f"R-{i:06d}"
                digest = hashlib.sha256(identity.encode()).hexdigest()
            f.write(
                f"{unit},{identity},wss://csms.example.com/ocpp/{identity},accepted,2026-03-04T05:06:07Z,{digest},"
                f"\"Accepted: the back office accepts charge box \"\"{identity}\"\"; a charger with this file will "
                "come online.\",\"The back office's clock is 4 min ahead of this computer's.\r\n"
                "The back office's certificate expires on 2026-03-20.\r\nws:// without credentials: anyone can "
                "boot as this unit.\",\"ChangeConfiguration HeartbeatInterval=60\r\nGetConfiguration\"\r\n")


def count_rows(path, outcome):
    with open(path, encoding="utf-8-sig") as f:
        return f.read().count(f",{outcome},")


def measure(tool, back_office, work, units, jobs, table_rows):
    server = subprocess.Popen([back_office, "0"], stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline().split()[1])
        files = write_units(os.path.join(work, "fleet"), units, port)
        results = os.path.join(work, "results.csv")
        steps = []
        wall, peak, _ = run([tool, "probe", "--jobs", str(jobs), "--out", results] + files)
        steps.append(("probe --out (every unit booted)", wall, peak, os.path.getsize(results)))
        rejected = count_rows(results, "rejected")
        wall, peak, _ = run([tool, "probe", "--jobs", str(jobs), "--retry", results, "--out", results] + files)
        steps.append((f"probe --retry (the {rejected:,} rejected booted again)", wall, peak, os.path.getsize(results)))
        pdf = os.path.join(work, "record.pdf")
        wall, peak, _ = run([tool, "record", "--quiet", "--allow-unaccepted", "--out", pdf, "--probe-results", results]
                            + files)
        steps.append(("record --probe-results (a page per unit)", wall, peak, os.path.getsize(pdf)))

        few = files[:10]
        big = os.path.join(work, "region.csv")
        large_table(big, table_rows, few)
        size = os.path.getsize(big)
        wall, peak, _ = run([tool, "probe", "--retry", big, "--out", big] + few)
        steps.append((f"probe --retry of 10 units over {table_rows:,} rows (read and written whole)", wall, peak,
                      os.path.getsize(big)))
        wall, peak, _ = run([tool, "record", "--quiet", "--out", pdf, "--probe-results", big] + few, ok=(0,))
        steps.append((f"record of 10 units from {table_rows:,} rows", wall, peak, size))
        return {"units": units, "jobs": jobs, "rows": table_rows, "rejected": rejected, "steps": steps}
    finally:
        server.kill()
        server.wait()


def build_type(build):
    """The build's CMAKE_BUILD_TYPE, as its cache holds it."""
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_BUILD_TYPE:"):
                return line.split("=", 1)[1].strip() or "default"
    return "unknown"


def section(m):
    lines = [BEGIN, "", "## A rollout's round through the results table", ""]
    add = lines.append
    add(f"`bench/rollout.py` (run by `bench/run.sh`; these figures from a {m['build']} build) probes "
        f"{m['units']:,} units with `--jobs {m['jobs']}` against")
    add("the fleet benchmark's back office answering at once (every tenth unit rejected), retries the round")
    add("(only the rejected units boot again), and records it; then it makes a table of a whole region,")
    add(f"{m['rows']:,} rows as the probe writes them, and retries 10 units over it and records them. Whole")
    add("processes, one run each; peak memory is the maximum resident set (GNU `time`); the size is of the")
    add("table written (of the PDF, for the record of the round; of the table read, for the last line).")
    add("")
    add("| Step | Time | Peak memory | Size |")
    add("|---|---:|---:|---:|")
    for name, wall, peak, size in m["steps"]:
        add(f"| {name} | {wall:.2f} s | {peak / 1024:.1f} MiB | {size / 1024 / 1024:.1f} MiB |")
    add("")
    add("The table is read as a stream, 64 KiB at a time, with each row bounded (256 KiB) rather than the")
    add("file; the rows kept are what the round needs to find each unit's standing verdict. It is written")
    add("in pieces of about 256 KiB through one temporary file, which replaces the table whole.")
    add("")
    return lines


def main():
    build, output = sys.argv[1], sys.argv[2]
    tool = os.path.join(build, "src", "stelvor-config")
    back_office = os.path.join(build, "bench", "fleet-back-office")
    units = int(os.environ.get("ROLLOUT_UNITS", "10000"))
    jobs = int(os.environ.get("ROLLOUT_JOBS", "200"))
    rows = int(os.environ.get("ROLLOUT_TABLE_ROWS", "100000"))
    work = os.path.join(build, "rollout-runs")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    print(f"rollout: {units:,} units, --jobs {jobs}, a table of {rows:,} rows ...", flush=True)
    m = measure(tool, back_office, work, units, jobs, rows)
    m["build"] = build_type(build)
    for name, wall, peak, size in m["steps"]:
        print(f"  {name}: {wall:.2f} s, peak {peak / 1024:.1f} MiB, {size / 1024 / 1024:.1f} MiB", flush=True)
    shutil.rmtree(work, ignore_errors=True)
    put_section(output, BEGIN, END, section(m))


if __name__ == "__main__":
    main()
