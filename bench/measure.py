#!/usr/bin/python3
"""Runs a shell command and prints "<seconds> <peak-rss-MB> <exit-code> <cpu-seconds>" of it.

Peak memory is that of the largest child process; CPU seconds (user plus system of all
children) tell the work done when other programs share the machine and stretch the
wall-clock time."""
import resource
import subprocess
import sys
import time

start = time.perf_counter()
rc = subprocess.call(sys.argv[1], shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
elapsed = time.perf_counter() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
peak = usage.ru_maxrss / 1024
print(f"{elapsed:.3f} {peak:.1f} {rc} {usage.ru_utime + usage.ru_stime:.3f}")
