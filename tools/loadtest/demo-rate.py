#!/usr/bin/env python3
"""The window program or velquor-service at the demo's rate, measured from outside.

Starts the bundled controller simulator the way the demo does (127.0.0.2, default scenario, a
burst every 5 s, devices losing power now and then), writes a VisuSetup.ini pointing at it into a
scratch data folder, starts the window program (offscreen, --connect) or the service, lets one
pass-through client read the copies, and samples VmRSS and utime + stime from /proc every few
seconds. The measured span starts once the program has connected and settled. Ends the program
with SIGTERM and prints a summary. Python 3 standard library only.

  tools/loadtest/demo-rate.py --build /tmp/build-rel --seconds 300
  tools/loadtest/demo-rate.py --build /tmp/build-rel --service --seconds 300 --json service.json
"""

import argparse
import ctypes
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

# The helpers the load test has already (its main only runs as a program).
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loadtest import end_with_parent, free_port, history_bytes, slope_per_minute  # noqa: E402

HOST = "127.0.0.2"  # as the demo: another loopback address than 127.0.0.1, so the pass-through server runs
SIM_SERIAL = "987654"

# The dashboard settings the demo writes for the simulator's controller (Demo.cpp), so the window
# shows the same instruments as in the demo.
DEMO_DASHBOARD = (
    "[Intern]\r\ndummy=true\r\n"
    "[6-1]\r\nOwdGruppe=3010\r\nDragIndicatorMin=1\r\nDragIndicatorMax=1\r\n"
    "[2-2]\r\nOwdGruppe=2100\r\nDragIndicatorMin=1\r\nDragIndicatorMax=1\r\n"
    "[7-1]\r\nOwdGruppe=3150\r\nDragIndicatorMax=1\r\n"
    "[12-1]\r\nOwdGruppe=4010\r\nText=OWD12_1:Garage inputs\r\nAlarmMin=2\r\nAlarmMax=4\r\n"
    "Text1=Door\r\nText2=Window\r\nText3=Motion\r\nText4=Light\r\nText5=Gate\r\nText6=Smoke\r\n"
    "Text7=Pump\r\nText8=Heater\r\n"
    "[5-1]\r\nOwdGruppe=5150\r\nAlarmMin=3\r\n")

VALUE_RE = re.compile(rb"^\d+_OWD\d+(?:_\d)?\|")


def read_proc(pid, tick):
    """VmRSS and its anonymous (heap) part in KiB, utime + stime in seconds."""
    kib = {}
    with open("/proc/%d/status" % pid) as f:
        for l in f:
            if l.startswith(("VmRSS:", "RssAnon:")):
                kib[l.split(":")[0]] = int(l.split()[1])
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return kib["VmRSS"], kib.get("RssAnon", 0), int(fields[11]) / tick, int(fields[12]) / tick  # utime, stime


def established(local_port, remote_port):
    """Whether a connection from remote_port to local_port on HOST is established (/proc/net/tcp)."""
    want = "%08X:%04X" % (int.from_bytes(socket.inet_aton(HOST), "little"), local_port)
    try:
        with open("/proc/net/tcp") as f:
            next(f)
            for row in f:
                p = row.split()
                if p[1] == want and p[3] == "01" and (remote_port is None or p[2].endswith(":%04X" % remote_port)):
                    return True
    except OSError:
        pass
    return False


class Reader:
    """Pass-through client that counts the value lines copied to it."""

    def __init__(self, sock):
        self.sock = sock
        self.values = 0
        self.lines = 0
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buf = b""
        while True:
            try:
                data = self.sock.recv(1 << 16)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return
            buf += data
            *lines, buf = buf.split(b"\r\n")
            for line in lines:
                self.lines += 1
                if VALUE_RE.match(line):
                    self.values += 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build", help="build folder with src/velquor, src/velquor-service and "
                                                     "src/velquor-controller-sim (default: build)")
    ap.add_argument("--service", action="store_true", help="run velquor-service instead of the window program")
    ap.add_argument("--program", help="the program to run (default: src/velquor or src/velquor-service in --build)")
    ap.add_argument("--sim", help="the simulator (default: src/velquor-controller-sim in --build)")
    ap.add_argument("--seconds", type=float, default=300, help="length of the measured span (default 300)")
    ap.add_argument("--settle", type=float, default=10, help="seconds after connecting before the span starts")
    ap.add_argument("--interval", default="5", help="simulator's seconds between bursts (the demo's: 5)")
    ap.add_argument("--seed", type=int, default=1, help="simulator's seed, for the same values in every run")
    ap.add_argument("--sample-every", type=float, default=2.0)
    ap.add_argument("--json", help="write the figures and all samples to this file")
    ap.add_argument("--keep", action="store_true", help="keep the scratch data folder")
    args = ap.parse_args()

    src = os.path.join(args.build, "src")
    program = args.program or os.path.join(src, "velquor-service" if args.service else "velquor")
    sim_program = args.sim or os.path.join(src, "velquor-controller-sim")

    scratch = tempfile.mkdtemp(prefix="velquor-demorate-")
    sim = subprocess.Popen([sim_program, "--port", "0", "--bind", HOST, "--interval", args.interval,
                            "--power-loss", "--seed", str(args.seed)],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)
    line = sim.stdout.readline().decode()
    m = re.match(r"LISTENING (\d+)", line)
    if not m:
        sim.kill()
        raise SystemExit("the simulator did not report its port: %r" % line)
    sim_port = int(m.group(1))

    intern = os.path.join(scratch, "ORLIX-Automation", "InternDashboard")
    os.makedirs(intern)
    with open(os.path.join(intern, "VisuSetup.ini"), "w") as f:
        f.write("[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=%s\nEthernetPort=%d\nProtokoll=TCP\n"
                "InternetHost=\nAutoReconnect=true\n" % (HOST, sim_port))
    with open(os.path.join(intern, "Dashboard%s.ini" % SIM_SERIAL), "w") as f:
        f.write(DEMO_DASHBOARD)

    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700)
    pt_port = free_port("127.0.0.1")
    env = dict(os.environ, VELQUOR_PASSTHROUGH_PORT=str(pt_port), XDG_RUNTIME_DIR=runtime)
    for k in ("NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID", "JOURNAL_STREAM"):
        env.pop(k, None)
    if args.service:
        env.pop("QT_QPA_PLATFORM", None)
        cmd = [program, "--data-dir", scratch]
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
        cmd = [program, "--data-dir", scratch, "--connect", "--quit-after", str(int(args.settle + args.seconds + 120))]
    out_path = os.path.join(scratch, "program-output.txt")
    out = open(out_path, "wb")
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT, env=env, preexec_fn=end_with_parent)
    tick = os.sysconf("SC_CLK_TCK")
    samples = []  # (t, rss_kib, cpu_s, values copied, rss_anon_kib, user_s, system_s)
    result = {"program": "service" if args.service else "window", "command": cmd, "seconds": args.seconds,
              "sim_interval_s": float(args.interval), "seed": args.seed}
    exit_code = None
    try:
        deadline = time.monotonic() + 30
        while not established(sim_port, None):
            if proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the program did not connect to the simulator")
            time.sleep(0.1)
        connected = time.monotonic() - t0
        reader = None
        while reader is None:
            try:
                sock = socket.create_connection(("127.0.0.1", pt_port), timeout=2)
                sock.settimeout(None)  # bursts are seconds apart
                reader = Reader(sock)
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        time.sleep(args.settle)
        span_t0 = time.monotonic()
        end = span_t0 + args.seconds
        next_t = span_t0
        while True:
            now = time.monotonic()
            if now >= next_t:
                rss, anon, user, system = read_proc(proc.pid, tick)
                samples.append((now - t0, rss, user + system, reader.values, anon, user, system))
                next_t += args.sample_every
                if now >= end:
                    break
            time.sleep(max(0.0, min(next_t, end) - time.monotonic()))
        still_connected = established(sim_port, None)
        still_served = not reader.closed
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                exit_code = proc.wait(15)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        sim.terminate()
        sim.wait(10)
        out.close()
        result["program_output_bytes"] = os.path.getsize(out_path)
        result["history_bytes"] = history_bytes(scratch)
        if args.keep:
            result["data_dir"] = scratch
        else:
            shutil.rmtree(scratch, ignore_errors=True)

    first, last = samples[0], samples[-1]
    wall = last[0] - first[0]
    after_2min = [(s[0], s[1]) for s in samples if s[0] - first[0] >= 120]
    result.update({
        "connected_after_s": round(connected, 2),
        "span_s": round(wall, 1),
        "cpu_seconds": round(last[2] - first[2], 2),
        "cpu_user_seconds": round(last[5] - first[5], 2),
        "cpu_system_seconds": round(last[6] - first[6], 2),
        "cpu_percent_of_one_core": round((last[2] - first[2]) / wall * 100, 3),
        "cpu_seconds_from_start": round(last[2], 2),
        "rss_kib": {"start": first[1], "end": last[1], "growth": last[1] - first[1],
                    "max": max(s[1] for s in samples),
                    "slope_kib_per_min": round(slope_per_minute([(s[0], s[1]) for s in samples]), 1),
                    "slope_after_2_min_kib_per_min": round(slope_per_minute(after_2min), 1),
                    "anon_start": first[4], "anon_end": last[4],
                    "anon_slope_after_2_min_kib_per_min":
                        round(slope_per_minute([(s[0], s[4]) for s in samples if s[0] - first[0] >= 120]), 1)},
        "values_copied": last[3] - first[3],
        "link_still_up": still_connected,
        "pass_through_client_served": still_served,
        "exit_code_after_sigterm": exit_code,
        "loadavg": open("/proc/loadavg").read().split()[:3],
        "samples": [{"t": round(s[0], 1), "rss_kib": s[1], "cpu_s": round(s[2], 2), "values": s[3],
                     "rss_anon_kib": s[4]} for s in samples],
    })
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)

    r, m = result, result["rss_kib"]
    print("%s at the demo's rate (burst every %s s), %.0f s measured, load average %s"
          % ("velquor-service" if args.service else "velquor (offscreen)", args.interval, r["span_s"], " ".join(r["loadavg"])))
    print("CPU: %.2f s = %.3f %% of one core (user %.2f s, system %.2f s; %.2f s since start, connected after %.1f s)"
          % (r["cpu_seconds"], r["cpu_percent_of_one_core"], r["cpu_user_seconds"], r["cpu_system_seconds"],
             r["cpu_seconds_from_start"], r["connected_after_s"]))
    print("RSS: start %d KiB, end %d KiB (%+d), max %d KiB; slope %.1f KiB/min, after the first 2 min %.1f KiB/min"
          % (m["start"], m["end"], m["growth"], m["max"], m["slope_kib_per_min"], m["slope_after_2_min_kib_per_min"]))
    print("of which anonymous (heap): %d -> %d KiB, slope after the first 2 min %.1f KiB/min"
          % (m["anon_start"], m["anon_end"], m["anon_slope_after_2_min_kib_per_min"]))
    print("values copied to the pass-through client %d; link up at the end: %s; history files %d KiB; "
          "program printed %d bytes; exit code after SIGTERM: %s"
          % (r["values_copied"], r["link_still_up"], r["history_bytes"] // 1024, r["program_output_bytes"],
             r["exit_code_after_sigterm"]))
    return 0 if r["link_still_up"] and (exit_code == 0 or not args.service) else 1


if __name__ == "__main__":
    sys.exit(main())
