#!/usr/bin/env python3
"""CPU time of the app with the live header sky, read from /proc.

Runs build/qelvane offscreen with the mock provider in three ways: panel open (the calm live sky),
panel open with QELVANE_QA_REDUCE_MOTION (the sky stands still after its first fade) and panel closed
(no sky at all). Each run is measured over 30 s after a 4 s start, as a share of one core.
Usage: benchmarks/sky_live_cpu.py [path/to/qelvane] [seconds]
"""
import os
import subprocess
import sys
import tempfile
import time

BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "qelvane")
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def measure(name, args, extra_env):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_CONFIG_HOME=home + "/config",
                   XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home)
        env.update(extra_env)
        proc = subprocess.Popen([BINARY, "--mock", "--skip-onboarding"] + args, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(4)
            c0, t0 = cpu_seconds(proc.pid), time.monotonic()
            time.sleep(SECONDS)
            c1, t1 = cpu_seconds(proc.pid), time.monotonic()
        finally:
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
    share = 100.0 * (c1 - c0) / (t1 - t0)
    print(f"{name:<28} {share:5.1f} % of one core over {t1 - t0:.0f} s")
    return share


if __name__ == "__main__":
    open_panel = ["--open-panel", "--keep-panel-open"]
    calm = measure("panel open, live sky", open_panel, {})
    still = measure("panel open, reduce motion", open_panel, {"QELVANE_QA_REDUCE_MOTION": "1"})
    closed = measure("panel closed", [], {})
    sys.exit(0 if calm <= 20 else 1)
