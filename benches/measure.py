"""One run of a program with its wall time and peak memory, for the scripts beside it.

The peak comes from GNU time, which starts the program from its own small process: a child
forked from the (much larger) Python process would count the parent's memory as its own.
"""
import os
import subprocess
import tempfile
import time

TIME = "/usr/bin/time"


def measure(program, args, cwd):
    """(exit status, standard error stripped, wall seconds, peak resident MiB) of one run."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.perf_counter()
        proc = subprocess.run([TIME, "-f", "%M", "-o", report.name, program] + list(args), cwd=cwd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        lines = [line for line in report.read().splitlines() if line.strip()]
    peak_kib = int(lines[-1]) if lines and lines[-1].strip().isdigit() else 0
    return proc.returncode, proc.stderr.decode(errors="replace").strip(), seconds, peak_kib / 1024.0
