#!/usr/bin/env python3
"""Load test of velquor, measured from outside the program.

Plays the controller on a loopback address other than 127.0.0.1 (so the program runs its
pass-through server), answers the requests the program sends after connecting, then feeds value
lines for 30 devices x 9 values, either in bursts or as a steady flood. Two pass-through clients
connect: one reads every copy, the other never reads. Every value line carries a unique sequence
number as its value digits, so each copy can be matched to the moment it was sent.

Measured: lines sent and lines copied to the reading client (lost, duplicated, out of order),
delay from sending to the copy's arrival (p50, p99, max), the program's resident memory over
time, its CPU time, and whether the non-reading client was dropped while the reading one kept
being served. With --mqtt a mosquitto broker on loopback joins in: the program publishes every
value to it and a subscriber here measures the delay from sending a line to its value arriving
over MQTT. With --service the window-less velquor-service takes the window program's place: it
connects by itself and is ended with SIGTERM; everything else is measured the same way. Python 3
standard library only.
"""

import argparse
import array
import bisect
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

DEVICES = 30
DEVICE_CLASS = 2100
CHART_POINT_BYTES = 24
# 19 chart lines, each with a block of 4096 points of 24 bytes that fills gradually.
GROWTH_ALLOWANCE_KIB = 19 * 96
# The service keeps no chart. What it may grow by: the history's SQLite page cache (cache_size=-512
# in HistorieDatei.cpp) and the unsent copies the non-reading client may hold before the program
# drops it (past 1 MiB).
SERVICE_PAGE_CACHE_KIB = 512
SERVICE_GROWTH_ALLOWANCE_KIB = SERVICE_PAGE_CACHE_KIB + 1024
# Each live view of the web page holds a worker thread whose allocator arena fills once in the
# first minute (flat after that: bench/RESULTS.md, "The web view").
WEB_VIEW_GROWTH_KIB = 48
VALUE_RE = re.compile(rb"^1_OWD(\d+)(?:_(\d))?\|(\d+)$")


def value_prefixes():
    """The 270 line heads of one burst: each device's main value, then its channels 1..8."""
    heads = []
    for n in range(1, DEVICES + 1):
        heads.append(b"1_OWD%d|" % n)
        for k in range(1, 9):
            heads.append(b"1_OWD%d_%d|" % (n, k))
    return heads


def chart_bound(head):
    """Whether the program's automatic chart binding takes this channel. It binds the first 19
    channels 1..5 that deliver values, in arrival order: OWD1..3 channels 1..5, OWD4 channels 1..4."""
    m = re.match(rb"1_OWD(\d+)_(\d)\|", head)
    if not m:
        return False
    n, k = int(m.group(1)), int(m.group(2))
    return (n <= 3 and k <= 5) or (n == 4 and k <= 4)


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    i = min(len(sorted_values) - 1, max(0, int(round(p / 100.0 * len(sorted_values) + 0.5)) - 1))
    return sorted_values[i]


def slope_per_minute(samples):
    """Least-squares slope of (seconds, value) pairs, per minute."""
    if len(samples) < 2:
        return 0.0
    n = len(samples)
    mx = sum(t for t, _ in samples) / n
    my = sum(v for _, v in samples) / n
    sxx = sum((t - mx) ** 2 for t, _ in samples)
    if sxx == 0:
        return 0.0
    return sum((t - mx) * (v - my) for t, v in samples) / sxx * 60.0


def free_port(host):
    s = socket.socket()
    s.bind((host, 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Controller:
    """The controller's side of the link: answers commands, sends blocks under one lock so a
    reply never lands inside a value block."""

    def __init__(self, sock):
        self.sock = sock
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.lock = threading.Lock()
        self.commands = []
        self.list_requests = 0
        self.last_command = time.monotonic()
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def send(self, block):
        with self.lock:
            self.sock.sendall(block)

    @staticmethod
    def reply_lines():
        return {l.encode("latin-1") for cmd in ("get,sys,info", "get,owb,listall2")
                for l in Controller._answer(cmd)}

    def _reply(self, cmd):
        if cmd == "get,owb,listall2":
            self.list_requests += 1
        return Controller._answer(cmd)

    @staticmethod
    def _answer(cmd):
        if cmd == "get,sys,info":
            return ["1_VISU|1", "1_CONTNO|001", "1_HW|HW 2.10", "1_FW|FW 4.03.117",
                    "1_SERNO|" + SERIAL, "1_ARTNO|LOAD-30"]
        if cmd == "get,owb,listall2":
            return ["LST2|%02d|%-6s|28FF%08X|%-20s|%d|" % (n, "_OWD%d" % n, n, "Load %d" % n, DEVICE_CLASS)
                    for n in range(1, DEVICES + 1)]
        return []

    def _read(self):
        buf = b""
        while True:
            try:
                data = self.sock.recv(4096)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return
            buf += data
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                cmd = line.strip().decode("latin-1").lower()
                if not cmd:
                    continue
                self.commands.append(cmd)
                self.last_command = time.monotonic()
                lines = self._reply(cmd)
                if lines:
                    try:
                        self.send("".join(l + "\r\n" for l in lines).encode("latin-1"))
                    except OSError:
                        pass


class SendLog:
    """Send time of every stamped line, kept per block: block i holds the sequence numbers from
    first[i] up to first[i + 1] - 1 and was handed to the socket at time[i]."""

    def __init__(self):
        self.first = array.array("q")
        self.time = array.array("d")
        self.sent = 0

    def add(self, first_seq, count, t):
        # Time first: a reader that finds the block's first number also finds its time.
        self.time.append(t)
        self.first.append(first_seq)
        self.sent = first_seq + count - 1

    def time_of(self, seq):
        i = bisect.bisect_right(self.first, seq) - 1
        return self.time[i] if i >= 0 else None


class SequenceMatcher:
    """Matches arriving sequence numbers to their send times: delays, duplicates, unknown ones."""

    def __init__(self, log, capacity):
        self.log = log
        self.seen = bytearray(capacity + 1)
        self.delays = array.array("f")  # ms
        self.received = 0
        self.duplicates = 0
        self.unknown = 0

    def match(self, seq, now):
        """Records one arrival; False for a number never sent or already seen."""
        sent = self.log.time_of(seq) if seq <= self.log.sent else None
        if sent is None or seq >= len(self.seen):
            self.unknown += 1
            return False
        if self.seen[seq]:
            self.duplicates += 1
            return False
        self.seen[seq] = 1
        self.received += 1
        self.delays.append((now - sent) * 1000.0)
        return True


class ReadingClient(SequenceMatcher):
    """Pass-through client that reads every copy and matches it to its send time."""

    def __init__(self, sock, log, capacity, replies):
        super().__init__(log, capacity)
        self.sock = sock
        self.replies = replies  # the controller's own reply lines, copied through as well
        self.out_of_order = 0
        self.other = 0
        self.garbled = []
        self.warmup = 0
        self.last_seq = 0
        self.last_arrival = None
        self.longest_gap = 0.0
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buf = b""
        while True:
            try:
                data = self.sock.recv(1 << 18)
            except OSError:
                data = b""
            now = time.monotonic()
            if not data:
                self.closed = True
                return
            buf += data
            *lines, buf = buf.split(b"\r\n")
            for line in lines:
                m = VALUE_RE.match(line)
                if not m:
                    self.other += 1
                    if line not in self.replies and len(self.garbled) < 20:
                        self.garbled.append(line.decode("latin-1"))
                    continue
                seq = int(m.group(3))
                if seq == 0:
                    self.warmup += 1
                    continue
                if not self.match(seq, now):
                    continue
                if seq < self.last_seq:
                    self.out_of_order += 1
                self.last_seq = seq
            if self.last_seq and self.last_arrival is not None and self.received:
                self.longest_gap = max(self.longest_gap, now - self.last_arrival)
            if self.received:
                self.last_arrival = now


def mqtt_packet(kind, body):
    """One MQTT packet: fixed header with the remaining length as a variable-length number."""
    n, length = len(body), b""
    while True:
        n, digit = n >> 7, n & 0x7F
        length += bytes([digit | (0x80 if n else 0)])
        if not n:
            return bytes([kind]) + length + body


class MqttReader(SequenceMatcher):
    """MQTT 3.1.1 subscriber on the values the program publishes; each value is turned back into
    the sequence number it was sent as and matched to its send time."""

    TOPIC_RE = re.compile(rb"^velquor/[^/]+/owd(\d+)/(\d)$")

    def __init__(self, port, log, capacity):
        super().__init__(log, capacity)
        self.subscribed = threading.Event()
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sock.settimeout(None)
        name = b"velquor-loadtest"
        # Keepalive 0: this reader never pings, and the broker must not drop it for that.
        self.sock.sendall(mqtt_packet(0x10, b"\x00\x04MQTT\x04\x02\x00\x00" + len(name).to_bytes(2, "big") + name))
        topic = b"velquor/+/+/+"
        self.sock.sendall(mqtt_packet(0x82, b"\x00\x01" + len(topic).to_bytes(2, "big") + topic + b"\x00"))
        threading.Thread(target=self._read, daemon=True).start()

    @staticmethod
    def sequence(channel, payload):
        """Class 2100 divides channels 1..5 by 100, and the main value (published as channel 0)
        by channel 1's rule, as the dashboard shows it; channels 6..8 stay as sent."""
        value = float(payload)
        return int(round(value * 100)) if 0 <= channel <= 5 else int(round(value))

    def _read(self):
        buf = b""
        while True:
            try:
                data = self.sock.recv(1 << 18)
            except OSError:
                return
            if not data:
                return
            now = time.monotonic()
            buf += data
            while True:
                # Fixed header, remaining length, then the whole packet must be there.
                if len(buf) < 2:
                    break
                length, shift, i = 0, 0, 1
                while i < len(buf):
                    length |= (buf[i] & 0x7F) << shift
                    shift += 7
                    i += 1
                    if not buf[i - 1] & 0x80:
                        break
                else:
                    break
                if len(buf) < i + length:
                    break
                kind, body, buf = buf[0], buf[i:i + length], buf[i + length:]
                if kind >> 4 == 9:
                    self.subscribed.set()
                if kind >> 4 != 3:
                    continue
                tlen = int.from_bytes(body[:2], "big")
                topic, payload = body[2:2 + tlen], body[2 + tlen:]
                m = self.TOPIC_RE.match(topic)
                if not m:
                    continue
                try:
                    seq = self.sequence(int(m.group(2)), payload)
                except ValueError:
                    self.unknown += 1
                    continue
                if seq > 0:  # not the warm-up's zeros, which also come as retained values
                    self.match(seq, now)


def start_broker(scratch):
    """A mosquitto broker of the test's own on a free loopback port."""
    port = free_port("127.0.0.1")
    conf = os.path.join(scratch, "mosquitto.conf")
    with open(conf, "w") as f:
        f.write("listener %d 127.0.0.1\nallow_anonymous true\npersistence false\n" % port)
        if os.geteuid() == 0:
            f.write("user root\n")
    # The broker lives in sbin, which a normal user's PATH may lack.
    program = shutil.which("mosquitto") or shutil.which("mosquitto", path="/usr/sbin:/usr/local/sbin")
    broker = subprocess.Popen([program, "-c", conf], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    connect_retry(("127.0.0.1", port), time.monotonic() + 10).close()
    return broker, port


def connect_retry(addr, deadline):
    while True:
        try:
            s = socket.create_connection(addr, timeout=2)
            s.settimeout(None)
            return s
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)


def program_socket_open(pt_port, client_port):
    """Whether the program still holds its end of the connection to a client (by /proc/net/tcp)."""
    want_local = "0100007F:%04X" % pt_port
    want_remote = "0100007F:%04X" % client_port
    try:
        with open("/proc/net/tcp") as f:
            next(f)
            for row in f:
                parts = row.split()
                if parts[1] == want_local and parts[2] == want_remote:
                    return parts[3] == "01"  # ESTABLISHED
    except OSError:
        pass
    return False


class Sampler:
    """Resident memory and CPU time of the program, every few seconds."""

    def __init__(self, pid, every, t0, probes):
        self.pid = pid
        self.every = every
        self.t0 = t0
        self.probes = probes
        self.samples = []  # (t, rss_kib, cpu_s, sent, received, rss_anon_kib, rss_file_kib, user_s, system_s)
        self.tick = os.sysconf("SC_CLK_TCK")
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)

    def read(self):
        """VmRSS, utime + stime, and the resident memory split into anonymous (heap) and file pages."""
        kib = {}
        with open("/proc/%d/status" % self.pid) as f:
            for l in f:
                if l.startswith(("VmRSS:", "RssAnon:", "RssFile:")):
                    kib[l.split(":")[0]] = int(l.split()[1])
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        user, system = int(fields[11]) / self.tick, int(fields[12]) / self.tick  # utime, stime
        return kib["VmRSS"], user + system, kib.get("RssAnon"), kib.get("RssFile"), user, system

    def sample(self):
        rss, cpu, anon, file_, user, system = self.read()
        sent, received = self.probes()
        s = (time.monotonic() - self.t0, rss, cpu, sent, received, anon, file_, user, system)
        self.samples.append(s)
        return s

    def _run(self):
        while not self.stop.wait(self.every):
            try:
                self.sample()
            except (OSError, KeyError):
                return


SERIAL = "55.00.30"


class WebClients:
    """Live views of the web page: each reads the value stream (Server-Sent Events) as a browser
    would and counts the pictures it receives."""

    def __init__(self, port, n):
        self.counts = [0] * n
        self.failed = 0
        self.stop = False
        self.threads = [threading.Thread(target=self.read, args=(port, i), daemon=True) for i in range(n)]
        for t in self.threads:
            t.start()

    def read(self, port, i):
        try:
            # The web view serves 8 connections per address: 8 views to each loopback address.
            s = socket.create_connection(("127.0.0.1", port), timeout=30,
                                         source_address=("127.0.1.%d" % (1 + i // 8), 0))
            s.sendall(b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n")
            tail = b""
            while not self.stop:
                data = s.recv(65536)
                if not data:
                    break
                self.counts[i] += (tail + data).count(b"event: values")
                tail = data[-16:]
            s.close()
        except OSError:
            self.failed += 1


def write_data_dir(root, host, port, chart, mqtt_port=None, web_port=None):
    intern = os.path.join(root, "ORLIX-Automation", "InternDashboard")
    os.makedirs(intern, exist_ok=True)
    with open(os.path.join(intern, "VisuSetup.ini"), "w") as f:
        f.write("[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=%s\nEthernetPort=%d\nProtokoll=TCP\n"
                "InternetHost=\n" % (host, port))
        if mqtt_port:
            f.write("\n[MQTT]\nHost=127.0.0.1\nPort=%d\n" % mqtt_port)
        if web_port:
            f.write("\n[Web]\nListen=127.0.0.1:%d\n" % web_port)
    if not chart:
        # With chart settings of its own for this controller the program binds no line by itself.
        with open(os.path.join(intern, "Chart%s.ini" % SERIAL.replace(".", "")), "w") as f:
            f.write("[Chart]\n" + "".join("OWD-Nr%d=0\n" % i for i in range(1, 21)))


def end_with_parent():
    """In the child before exec: the service has no --quit-after, so it gets SIGTERM should this
    script die without ending it."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, int(signal.SIGTERM))  # PR_SET_PDEATHSIG


def history_bytes(root):
    """Size of the history files (database, WAL and its index) under the data folder."""
    total = 0
    for d, _, names in os.walk(root):
        for n in names:
            if n.startswith("History") and (".sqlite" in n):
                try:
                    total += os.path.getsize(os.path.join(d, n))
                except OSError:
                    pass
    return total


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", help="path of the velquor executable")
    ap.add_argument("--service", action="store_true",
                    help="run velquor-service (beside --program, or --service-program) instead of the window program")
    ap.add_argument("--service-program", help="path of the velquor-service executable (implies --service)")
    ap.add_argument("--mode", choices=["burst", "flood"], default="burst")
    ap.add_argument("--seconds", type=float, default=600, help="length of the load phase (default 600)")
    ap.add_argument("--burst-interval", type=float, default=0.125,
                    help="seconds from one burst to the next (default 0.125: the 100 ms tick plus the "
                         "20 ms quiet time the receive poll waits for, with a little margin)")
    ap.add_argument("--flood-rate", type=int, default=10000, help="lines per second in flood mode")
    ap.add_argument("--host", default="127.0.0.2", help="loopback address the controller listens on")
    ap.add_argument("--sample-every", type=float, default=2.0, help="seconds between memory samples")
    ap.add_argument("--drain", type=float, default=20.0, help="longest wait for the last copies")
    ap.add_argument("--json", help="write all figures and samples to this file")
    ap.add_argument("--no-chart", action="store_true",
                    help="give the controller chart settings with every line off, so no chart points are stored")
    ap.add_argument("--keep", action="store_true", help="keep the scratch data folder")
    ap.add_argument("--mqtt", action="store_true",
                    help="run a mosquitto broker on loopback, let the program publish to it and measure the "
                         "delay to an MQTT subscriber as well")
    ap.add_argument("--web-clients", type=int, default=0,
                    help="switch the web view on and keep this many live views of its page open")
    args = ap.parse_args()
    if args.service_program:
        args.service = True
    if args.service and not args.service_program:
        if not args.program:
            ap.error("--service needs --program or --service-program")
        args.service_program = os.path.join(os.path.dirname(args.program), "velquor-service")
    if not args.service and not args.program:
        ap.error("--program is needed")

    heads = value_prefixes()
    # The service keeps no chart, so it stores no chart points.
    bound = [chart_bound(h) and not args.no_chart and not args.service for h in heads]
    rate = len(heads) / args.burst_interval if args.mode == "burst" else args.flood_rate
    capacity = int(rate * (args.seconds + 5) * 1.2) + 1000

    scratch = tempfile.mkdtemp(prefix="velquor-load-")
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.host, 0))
    listener.listen(1)
    ctrl_port = listener.getsockname()[1]
    pt_port = free_port("127.0.0.1")
    broker, mqtt_port, mqtt = None, None, None
    if args.mqtt:
        broker, mqtt_port = start_broker(scratch)
    web_port = free_port("127.0.0.1") if args.web_clients else None
    write_data_dir(scratch, args.host, ctrl_port, not args.no_chart, mqtt_port, web_port)
    web = None

    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", VELQUOR_PASSTHROUGH_PORT=str(pt_port),
               XDG_RUNTIME_DIR=runtime)
    out_path = os.path.join(scratch, "program-output.txt")
    out = open(out_path, "wb")
    if args.service:
        # No display, and not under a service manager: no readiness or watchdog messages.
        for k in ("QT_QPA_PLATFORM", "NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID", "JOURNAL_STREAM"):
            env.pop(k, None)
        proc = subprocess.Popen([args.service_program, "--data-dir", scratch],
                                stdout=out, stderr=subprocess.STDOUT, env=env, preexec_fn=end_with_parent)
    else:
        backstop = args.seconds + args.drain + 120
        proc = subprocess.Popen([args.program, "--data-dir", scratch, "--connect", "--quit-after", str(backstop)],
                                stdout=out, stderr=subprocess.STDOUT, env=env)
    t0 = time.monotonic()
    result = {"mode": args.mode, "seconds": args.seconds, "chart": not args.no_chart and not args.service,
              "program": "service" if args.service else "window"}
    try:
        listener.settimeout(30)
        conn, _ = listener.accept()
        ctrl = Controller(conn)

        # Identity and device list, then one burst so the dashboard is built before the load.
        deadline = time.monotonic() + 20
        while ctrl.list_requests == 0:
            if time.monotonic() > deadline:
                raise RuntimeError("the program did not ask for the device list")
            time.sleep(0.05)
        warm = b"".join(h + b"0\r\n" for h in heads)
        ctrl.send(warm)
        time.sleep(2.5)

        # The non-reading client first, so it is surely accepted once the reader gets copies.
        log = SendLog()
        deadline = time.monotonic() + 10
        mute = connect_retry(("127.0.0.1", pt_port), deadline)
        reader = ReadingClient(connect_retry(("127.0.0.1", pt_port), deadline), log, capacity, Controller.reply_lines())
        while reader.warmup == 0:
            if time.monotonic() > deadline:
                raise RuntimeError("no copies reached the reading pass-through client")
            ctrl.send(warm)
            time.sleep(0.5)
        mute_port = mute.getsockname()[1]
        if args.web_clients:
            web = WebClients(web_port, args.web_clients)
        if args.mqtt:
            mqtt = MqttReader(mqtt_port, log, capacity)
            if not mqtt.subscribed.wait(10):
                raise RuntimeError("the MQTT subscriber was not subscribed")
        # Let the refresh after the warm-up values and any device-list request settle.
        while time.monotonic() - max(ctrl.last_command, 0) < 3.0:
            time.sleep(0.2)
        if not program_socket_open(pt_port, mute_port):
            raise RuntimeError("the program did not accept the non-reading client")

        sampler = Sampler(proc.pid, args.sample_every, t0, lambda: (log.sent, reader.received))
        load_t0 = time.monotonic()
        first = sampler.sample()
        sampler.thread.start()
        mute_dropped_at = None
        seq = 1
        chart_points = 0
        points_per_burst = sum(bound)
        behind_max = 0
        end = load_t0 + args.seconds

        if args.mode == "burst":
            next_t = load_t0
            while True:
                now = time.monotonic()
                if now >= end:
                    break
                if now < next_t:
                    time.sleep(next_t - now)
                    continue
                block = b"".join(h + b"%d\r\n" % (seq + i) for i, h in enumerate(heads))
                log.add(seq, len(heads), time.monotonic())
                ctrl.send(block)
                seq += len(heads)
                chart_points += points_per_burst
                next_t += args.burst_interval
                if mute_dropped_at is None and not program_socket_open(pt_port, mute_port):
                    mute_dropped_at = time.monotonic() - load_t0
        else:
            # Steady flood: every millisecond the lines that are due, cycling through the 270 heads.
            pos = 0
            last_check = load_t0
            while True:
                now = time.monotonic()
                if now >= end:
                    break
                due = int((now - load_t0) * args.flood_rate) - (seq - 1)
                behind_max = max(behind_max, due)
                if due <= 0:
                    time.sleep(0.001)
                    continue
                parts = []
                for i in range(due):
                    h = heads[pos]
                    parts.append(h + b"%d\r\n" % (seq + i))
                    chart_points += bound[pos]
                    pos = (pos + 1) % len(heads)
                log.add(seq, due, time.monotonic())
                ctrl.send(b"".join(parts))
                seq += due
                if now - last_check > 0.5:
                    last_check = now
                    if mute_dropped_at is None and not program_socket_open(pt_port, mute_port):
                        mute_dropped_at = time.monotonic() - load_t0
        load_end = time.monotonic()
        last = sampler.sample()

        # Let the last lines through: the program takes them after the sender's pause.
        drain_deadline = load_end + args.drain
        last_count, last_change = reader.received, time.monotonic()
        while (reader.received < log.sent or (mqtt and mqtt.received < log.sent)) \
                and time.monotonic() < drain_deadline:
            time.sleep(0.1)
            if reader.received != last_count:
                last_count, last_change = reader.received, time.monotonic()
            elif time.monotonic() - last_change > 10:
                break
        drained = time.monotonic()
        sampler.stop.set()
        sampler.thread.join()
        after = sampler.sample()
        if mute_dropped_at is None and not program_socket_open(pt_port, mute_port):
            mute_dropped_at = drained - load_t0

        delays = sorted(reader.delays)
        load_s = load_end - load_t0
        window = [s for s in sampler.samples if s[0] <= last[0] + 1e-9]
        rss_slope = slope_per_minute([(s[0], s[1]) for s in window])
        anon_slope = slope_per_minute([(s[0], s[5]) for s in window if s[5] is not None])
        # The non-reading client's unsent copies are memory until it is dropped; after that only
        # the chart should grow.
        later = [(s[0], s[1]) for s in window
                 if mute_dropped_at is not None and s[0] - (load_t0 - t0) > mute_dropped_at + 2 * args.sample_every]
        rss_slope_later = slope_per_minute(later) if len(later) >= 10 else None
        # File pages (libraries) come and go with the machine's memory pressure; the heap does not.
        later_anon = [(s[0], s[5]) for s in window if s[5] is not None and mute_dropped_at is not None
                      and s[0] - (load_t0 - t0) > mute_dropped_at + 2 * args.sample_every]
        anon_slope_later = slope_per_minute(later_anon) if len(later_anon) >= 10 else None
        result.update({
            "load_seconds": round(load_s, 1),
            "lines_sent": log.sent,
            "send_rate": round(log.sent / load_s, 1),
            "sender_behind_max_lines": behind_max,
            "lines_received": reader.received,
            "lines_lost": log.sent - reader.received,
            "duplicates": reader.duplicates,
            "out_of_order": reader.out_of_order,
            "unmatched_lines": reader.unknown,
            "other_lines": reader.other,
            "garbled_lines": reader.garbled,
            "delay_ms": {"p50": round(percentile(delays, 50), 1), "p99": round(percentile(delays, 99), 1),
                         "max": round(delays[-1], 1) if delays else None},
            "reader_longest_gap_s": round(reader.longest_gap, 2),
            "rss_kib": {"start": first[1], "end_of_load": last[1], "after_drain": after[1],
                        "max": max(s[1] for s in sampler.samples),
                        "slope_kib_per_min": round(rss_slope, 1),
                        "anon_start": first[5], "anon_end_of_load": last[5], "file_start": first[6],
                        "file_end_of_load": last[6], "anon_slope_kib_per_min": round(anon_slope, 1),
                        "slope_after_drop_kib_per_min": None if rss_slope_later is None else round(rss_slope_later, 1),
                        "anon_slope_after_drop_kib_per_min":
                            None if anon_slope_later is None else round(anon_slope_later, 1)},
            "chart_points": chart_points,
            "chart_kib": round(chart_points * CHART_POINT_BYTES / 1024.0, 1),
            "chart_kib_per_min": round(chart_points * CHART_POINT_BYTES / 1024.0 / load_s * 60, 1),
            "cpu_percent_of_one_core": round((last[2] - first[2]) / (last[0] - first[0]) * 100, 2),
            "cpu_seconds": round(last[2] - first[2], 2),
            "cpu_user_seconds": round(last[7] - first[7], 2),
            "cpu_system_seconds": round(last[8] - first[8], 2),
            "mute_client_dropped_after_s": None if mute_dropped_at is None else round(mute_dropped_at, 1),
            "reader_still_connected": not reader.closed,
            "program_running": proc.poll() is None,
            "device_list_requests": ctrl.list_requests,
            "commands_from_program": len(ctrl.commands),
            "loadavg": open("/proc/loadavg").read().split()[:3],
            "generator_cpu_seconds": round(sum(os.times()[:2]), 1),
            "web": None if not web else {
                "clients": len(web.counts), "failed": web.failed,
                "pictures_min": min(web.counts), "pictures_max": max(web.counts)},
            "mqtt": None if not mqtt else {
                "received": mqtt.received, "lost": log.sent - mqtt.received, "duplicates": mqtt.duplicates,
                "unmatched": mqtt.unknown,
                "delay_ms": {"p50": round(percentile(sorted(mqtt.delays), 50), 1),
                             "p99": round(percentile(sorted(mqtt.delays), 99), 1),
                             "max": round(max(mqtt.delays), 1) if mqtt.delays else None}},
            "samples": [{"t": round(s[0], 1), "rss_kib": s[1], "cpu_s": round(s[2], 2), "sent": s[3],
                         "received": s[4], "rss_anon_kib": s[5], "rss_file_kib": s[6]} for s in sampler.samples],
        })
    finally:
        running = proc.poll() is None
        if running:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        if args.service:
            # The service ends with 0 on SIGTERM once its history is written.
            result["exit_code_after_sigterm"] = proc.returncode if running else None
        result["history_bytes"] = history_bytes(scratch)
        if broker:
            broker.terminate()
            broker.wait(10)
        out.close()
        printed = os.path.getsize(out_path)
        result["program_output_bytes"] = printed
        if printed:
            with open(out_path, "rb") as f:
                result["program_output_head"] = f.read(2000).decode("latin-1")
        if not args.keep:
            import shutil
            shutil.rmtree(scratch, ignore_errors=True)
        else:
            result["data_dir"] = scratch

    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)
    report(result)
    return 0 if all(met for _, met in aims(result)) else 1


def aims(r):
    growth = r["rss_kib"]["end_of_load"] - r["rss_kib"]["start"]
    service = r.get("program") == "service"
    checks = [
        ("no line lost, duplicated or garbled",
         r["lines_lost"] == 0 and r["duplicates"] == 0 and r["unmatched_lines"] == 0 and not r["garbled_lines"]),
        ("p99 delay under 250 ms", r["delay_ms"]["p99"] < 250),
    ]
    if service:
        views = r["web"]["clients"] if r.get("web") else 0
        allowance = SERVICE_GROWTH_ALLOWANCE_KIB + views * WEB_VIEW_GROWTH_KIB
        checks.append(("memory growth within the history's page cache, the non-reading client's copies%s (%d KiB)"
                       % (" and the live views' workers" if views else "", allowance), growth <= allowance))
    else:
        # The chart's point blocks are allocated per line, so allow one block per bound line.
        checks.append(("memory growth within the chart points (+ %d KiB for the lines' open blocks)" % GROWTH_ALLOWANCE_KIB,
                       growth <= r["chart_kib"] + GROWTH_ALLOWANCE_KIB))
    checks.append(("reading client kept, non-reading client dropped or still harmless", r["reader_still_connected"]))
    if r["mode"] == "burst":
        checks.append(("under 10 % of one core", r["cpu_percent_of_one_core"] < 10))
    if service:
        checks.append(("the service ended with 0 on SIGTERM", r.get("exit_code_after_sigterm") == 0))
    if r.get("mqtt"):
        checks.append(("MQTT: p99 delay controller -> subscriber under 150 ms", r["mqtt"]["delay_ms"]["p99"] < 150))
    return checks


def report(r):
    d, m = r["delay_ms"], r["rss_kib"]
    print("%smode %s, load %.0f s, load average %s" % ("velquor-service, " if r.get("program") == "service" else "",
                                                     r["mode"], r["load_seconds"], " ".join(r["loadavg"])))
    print("lines sent %d (%.0f/s, sender at most %d lines behind), received by the reading client %d, "
          "lost %d, duplicated %d, out of order %d, unmatched %d"
          % (r["lines_sent"], r["send_rate"], r["sender_behind_max_lines"], r["lines_received"],
             r["lines_lost"], r["duplicates"], r["out_of_order"], r["unmatched_lines"]))
    if r.get("web"):
        w = r["web"]
        print("web view: %d live clients (%d failed), %d to %d pictures each"
              % (w["clients"], w["failed"], w["pictures_min"], w["pictures_max"]))
    print("delay send -> copy: p50 %.1f ms, p99 %.1f ms, max %.1f ms; longest gap between copies %.2f s"
          % (d["p50"], d["p99"], d["max"] or float("nan"), r["reader_longest_gap_s"]))
    print("RSS: start %d KiB, end of load %d KiB (+%d), after drain %d KiB, max %d KiB, slope %.1f KiB/min"
          % (m["start"], m["end_of_load"], m["end_of_load"] - m["start"], m["after_drain"], m["max"],
             m["slope_kib_per_min"]))
    if m.get("anon_start") is not None:
        print("of which anonymous (heap): %d -> %d KiB (slope %.1f KiB/min), file pages: %d -> %d KiB"
              % (m["anon_start"], m["anon_end_of_load"], m["anon_slope_kib_per_min"], m["file_start"],
                 m["file_end_of_load"]))
    if m["slope_after_drop_kib_per_min"] is not None:
        print("RSS slope after the non-reading client was dropped: %.1f KiB/min (heap %s KiB/min)"
              % (m["slope_after_drop_kib_per_min"], m.get("anon_slope_after_drop_kib_per_min")))
    print("chart points stored %d = %.1f KiB (%.1f KiB/min at 24 bytes per point)"
          % (r["chart_points"], r["chart_kib"], r["chart_kib_per_min"]))
    print("CPU: %.2f s = %.2f %% of one core (user %.2f s, system %.2f s)"
          % (r["cpu_seconds"], r["cpu_percent_of_one_core"], r["cpu_user_seconds"], r["cpu_system_seconds"]))
    print("non-reading client dropped after %s s; reading client still connected: %s; program running: %s"
          % (r["mute_client_dropped_after_s"], r["reader_still_connected"], r["program_running"]))
    print("device-list requests %d; program printed %d bytes; history files %d KiB"
          % (r["device_list_requests"], r["program_output_bytes"], r["history_bytes"] // 1024))
    if "exit_code_after_sigterm" in r:
        print("exit code after SIGTERM: %s" % r["exit_code_after_sigterm"])
    if r.get("mqtt"):
        q = r["mqtt"]
        print("MQTT subscriber: received %d, lost %d, duplicated %d, unmatched %d; delay p50 %.1f ms, p99 %.1f ms, max %s ms"
              % (q["received"], q["lost"], q["duplicates"], q["unmatched"], q["delay_ms"]["p50"],
                 q["delay_ms"]["p99"], q["delay_ms"]["max"]))
    if r["garbled_lines"]:
        print("garbled lines (first ones):", r["garbled_lines"])
    for name, met in aims(r):
        print("aim %-7s %s" % ("met:" if met else "MISSED:", name))
    print("RSS over time (s: KiB):", ", ".join("%d: %d" % (s["t"], s["rss_kib"]) for s in r["samples"][::15]))


if __name__ == "__main__":
    sys.exit(main())
