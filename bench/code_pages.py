"""Runs code-page-judges and writes its table of cases and hit rates into
docs/performance.md, in a section of its own.

    python3 bench/code_pages.py BUILD_BENCH docs/performance.md
"""

import os
import subprocess
import sys

from perf_doc import put_section

BEGIN = "<!-- code page benchmark: written by bench/code_pages.py -->"
END = "<!-- end of code page benchmark -->"


def main():
    build, output = sys.argv[1], sys.argv[2]
    table = subprocess.run([os.path.join(build, "bench", "code-page-judges")], check=True,
                           capture_output=True, text=True).stdout.rstrip("\n").split("\n")
    lines = [
        BEGIN,
        "",
        "## Which code page an 8-bit table was saved in",
        "",
        "`bench/code-page-judges` (run by `bench/run.sh`) reads tables of sites and SSIDs saved in the",
        "code pages of Europe as `batch` does where the units' files are Windows-1252: uchardet alone, the",
        "rule of our own alone, and both as `batch` uses them. A table saved in another code page is right",
        "when refused naming that code page; a Western one, when it passes.",
        "",
    ] + table + [""]
    put_section(output, BEGIN, END, lines)


if __name__ == "__main__":
    main()
