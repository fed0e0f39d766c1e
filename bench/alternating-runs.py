#!/usr/bin/env python3
"""Runs several commands in alternation and prints the median of each.

    alternating-runs.py RUNS LABEL=COMMAND [LABEL=COMMAND ...]

Each round runs every command once, starting one further along each round,
so a busy moment of the machine falls on all of them alike. COMMAND is split
like a shell line (no shell runs it). For each label it prints one line:

    LABEL wall_s=… cpu_s=… cores=… [key=… for every key=value the command printed]

wall_s is the whole process's wall time, cpu_s the user and system time of
the process and its children, cores their quotient; each value is the median
over the rounds. A command that fails stops the bench.
"""
import re
import resource
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        sys.stderr.write(done.stderr[-4000:])
        sys.exit("failed (%d): %s" % (done.returncode, shlex.join(argv)))
    values = {"wall_s": wall, "cpu_s": cpu, "cores": cpu / wall if wall > 0 else 0.0}
    for key, value in re.findall(r"(\w+)=(-?[0-9.]+)", done.stdout):
        values[key] = float(value)
    return values


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    runs = int(sys.argv[1])
    commands = []
    for argument in sys.argv[2:]:
        label, _, line = argument.partition("=")
        commands.append((label, shlex.split(line)))
    results = {label: [] for label, _ in commands}
    for round_ in range(runs):
        for k in range(len(commands)):
            label, argv = commands[(round_ + k) % len(commands)]
            results[label].append(run_once(argv))
    for label, _ in commands:
        keys = list(results[label][0].keys())
        medians = " ".join(
            "%s=%.4g" % (key, statistics.median(r[key] for r in results[label] if key in r)) for key in keys
        )
        print("%s %s" % (label, medians))


if __name__ == "__main__":
    main()
