#!/usr/bin/env bash
# Installs the Debian package and checks that the installed program works on its own: every
# shipped file is in place, the program starts offscreen, connects to the installed simulator,
# receives the controller's identity, stays quiet on the console and stops with a message when
# its data folder cannot be made. The systemd unit passes `systemd-analyze verify`, the package
# made the service's account without enabling the service, and the installed service runs as
# systemd would run it: it reports ready, feeds the watchdog, records the simulator's values for
# the group velquor to read, stays up on SIGHUP and ends with status 0 on SIGTERM.
#   tools/check-package.sh velquor_X_amd64.deb   install the package (as root) and check it
#   tools/check-package.sh --installed PREFIX    check a tree made by `cmake --install`
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)

fail() { echo "check-package: $*" >&2; exit 1; }

if [ "${1:-}" = "--installed" ]; then
  prefix=$(cd "${2:?prefix missing}" && pwd)
else
  deb=$(realpath "${1:?usage: $0 PACKAGE.deb | --installed PREFIX}")
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libqt6widgets6 libqt6network6 libqt6serialport6 libcurl4 libsodium23 libsystemd0; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
  done
  if dpkg-deb -c "$deb" | grep -E '/(tst_|bench_|fuzz_)[^/]*$'; then
    fail "test, benchmark or fuzz programs in the package"
  fi
  # dpkg runs the maintainer scripts only when they are executable.
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf -)
  for script in postinst prerm postrm; do
    grep -qE "^-rwxr-xr-x .* \./$script\$" <<<"$control" || fail "maintainer script $script missing or not 0755"
  done
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$deb" >/dev/null
  prefix=/usr
fi
lib=$prefix/lib/velquor
bin=$prefix/bin

# Shipped files: the same as in the source tree.
while IFS= read -r -d '' f; do
  name=${f#"$src/data/Dateien/"}
  cmp -s "$f" "$lib/Dateien/$name" || fail "shipped file missing or different: $lib/Dateien/$name"
done < <(find "$src/data/Dateien" -type f -print0)
unit=$prefix/lib/systemd/system/velquor.service
for f in "$lib/default-scenario.ini" "$prefix/share/applications/velquor.desktop" \
         "$prefix/share/icons/hicolor/scalable/apps/velquor.svg" \
         "$prefix/share/icons/hicolor/48x48/apps/velquor.png" \
         "$unit" "$prefix/lib/sysusers.d/velquor.conf"; do
  [ -f "$f" ] || fail "missing: $f"
done
for p in velquor velquor-controller-sim velquor-sign; do
  [ -x "$bin/$p" ] || fail "missing program: $bin/$p"
done
[ -x "$lib/velquor-service" ] || fail "missing program: $lib/velquor-service"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/velquor.desktop" || fail "desktop entry is not valid"
fi

work=$(mktemp -d)
sim=""
svc_pid=""
notify_pid=""
cleanup() {
  for p in "$svc_pid" "$notify_pid" "$sim"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The unit. verify needs no running systemd; --recursive-errors=no fails on the unit's own
# warnings (an unknown key, a bad value, a missing program), not on those of the units it is
# ordered against. The unit names the program under /usr, so a tree elsewhere is checked with a
# copy that names the program in that tree.
command -v systemd-analyze >/dev/null || fail "systemd-analyze is missing (package systemd)"
verify_unit=$unit
if [ "$prefix" != /usr ]; then
  mkdir "$work/unit"
  sed "s|/usr/lib/velquor/|$lib/|g" "$unit" >"$work/unit/velquor.service"
  verify_unit=$work/unit/velquor.service
fi
systemd-analyze verify --recursive-errors=no "$verify_unit" >"$work/verify.out" 2>&1 ||
  fail "systemd-analyze verify $verify_unit: $(cat "$work/verify.out")"

# The service's account from postinst: the group velquor for readers of the history, dialout
# for serial adapters. Installing does not enable the service.
if [ -n "${deb:-}" ]; then
  [ "$(getent passwd velquor | cut -d: -f6)" = /var/lib/velquor ] ||
    fail "no user velquor with home /var/lib/velquor: $(getent passwd velquor || true)"
  groups=" $(id -nG velquor) "
  [[ "$groups" == *" velquor "* && "$groups" == *" dialout "* ]] ||
    fail "user velquor is not in the groups velquor and dialout:$groups"
  [ ! -e /etc/systemd/system/multi-user.target.wants/velquor.service ] ||
    fail "installing the package enabled velquor.service"
fi

version=$(sed -n 's/^project(Velquor VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
out=$("$bin/velquor" --version)
[ "$out" = "velquor $version" ] || fail "--version printed '$out', expected 'velquor $version'"

# A data folder below a regular file cannot be made: exit status 1 and the folder named.
touch "$work/file"
status=0
timeout 30 "$bin/velquor" --data-dir "$work/file/data" 2>"$work/folder.err" || status=$?
[ "$status" -eq 1 ] || fail "unusable data folder: exit status $status, expected 1"
grep -qF "$work/file/data/ORLIX-Automation/InternDashboard" "$work/folder.err" ||
  fail "unusable data folder not named: $(cat "$work/folder.err")"

# The installed simulator on a free loopback port; the program connects with saved settings.
# The first values come after one interval; the dashboard is built 2 s after them.
"$bin/velquor-controller-sim" --port 0 --bind 127.0.0.2 --interval 3 >"$work/sim.out" 2>"$work/sim.err" &
sim=$!
for _ in $(seq 100); do
  grep -q '^LISTENING ' "$work/sim.out" && break
  sleep 0.1
done
port=$(sed -n 's/^LISTENING //p' "$work/sim.out")
[ -n "$port" ] || fail "simulator did not listen: $(cat "$work/sim.err")"
intern=$work/data/ORLIX-Automation/InternDashboard
mkdir -p "$intern"
printf '[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort=%s\r\nProtokoll=TCP\r\n' \
  "$port" >"$intern/VisuSetup.ini"
status=0
timeout 60 "$bin/velquor" --data-dir "$work/data" --connect --quit-after 12 \
  >"$work/run.out" 2>"$work/run.err" || status=$?
[ "$status" -eq 0 ] || fail "connected run ended with status $status (124: did not end): $(cat "$work/run.err")"
# Building the dashboard from the device list and values writes the settings file named by the
# serial number the controller reported (98.76.54).
[ -f "$intern/Dashboard987654.ini" ] || fail "no dashboard for the controller was built: $(ls "$intern")"
# Nothing on the console; the offscreen platform's own notes are not the program's.
if grep -v 'This plugin does not support' "$work/run.err" "$work/run.out"; then
  fail "the program printed on the console"
fi

# The installed service on the same simulator, run the way the unit runs it: under its account
# (from the package; a tree from `cmake --install` has none, so there the caller's) with the
# unit's umask, in a bare environment without a display, with a notify socket and a watchdog
# of 2 s. The history is polled with `velquor export` under the same account.
check_service() {
  local owner group as=() svc=$work/svc
  if [ -n "${deb:-}" ]; then
    owner=velquor group=velquor
    as=(setpriv --reuid=velquor --regid=velquor --init-groups --)
  else
    owner=$(id -un) group=$(id -gn)
  fi
  local env=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME="$svc")
  local intern_svc=$svc/ORLIX-Automation/InternDashboard
  chmod 711 "$work"
  install -d -m 0750 -o "$owner" -g "$group" "$svc" "$svc/ORLIX-Automation" "$intern_svc"
  # With the web view on a loopback port.
  local webport=$((20000 + RANDOM % 20000))
  printf '[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort=%s\r\nProtokoll=TCP\r\n[Web]\r\nListen=127.0.0.1:%s\r\n' \
    "$port" "$webport" >"$intern_svc/VisuSetup.ini"
  chown "$owner:$group" "$intern_svc/VisuSetup.ini"

  # systemd's notify socket: one datagram per message, collected in a file.
  command -v socat >/dev/null || fail "socat is missing"
  socat -u "UNIX-RECV:$work/notify,user=$owner,perm=0600" "OPEN:$work/notify.log,creat,append" &
  notify_pid=$!
  for _ in $(seq 50); do
    [ -S "$work/notify" ] && break
    sleep 0.1
  done
  [ -S "$work/notify" ] || fail "no notify socket"
  pings() { grep -so 'WATCHDOG=1' "$work/notify.log" | wc -l || true; }

  # The shell takes the service's process id for WATCHDOG_PID, as systemd sets it, and execs it.
  "${as[@]}" "${env[@]}" NOTIFY_SOCKET="$work/notify" WATCHDOG_USEC=2000000 \
    sh -c 'umask 0027; export WATCHDOG_PID=$$; exec "$@"' sh "$lib/velquor-service" --data-dir "$svc" \
    >"$work/svc.out" 2>"$work/svc.err" &
  svc_pid=$!
  local recorded=""
  for _ in $(seq 80); do
    kill -0 "$svc_pid" 2>/dev/null || break
    "${as[@]}" "${env[@]}" "$bin/velquor" export --data-dir "$svc" --controller 987654 >"$work/svc.csv" 2>/dev/null || true
    if grep -q '^[^,]*,[^,]*,987654,' "$work/svc.csv"; then
      recorded=yes
      break
    fi
    sleep 0.5
  done
  kill -0 "$svc_pid" 2>/dev/null || fail "the service ended early: $(cat "$work/svc.err")"
  [ -n "$recorded" ] || fail "the service recorded no values in 40 s: $(cat "$work/svc.err")"
  grep -qs 'READY=1' "$work/notify.log" || fail "the service did not report READY=1"
  [ -f "$intern_svc/Service.lock" ] || fail "the running service holds no $intern_svc/Service.lock"

  # The installed service serves its web view: the page with its built-in files and the values.
  python3 - "$webport" <<'PY' || fail "the installed service's web view does not answer: $(cat "$work/svc.err")"
import sys, time, urllib.request
base = "http://127.0.0.1:%s" % sys.argv[1]
for _ in range(20):
    values = urllib.request.urlopen(base + "/api/values", timeout=10).read().decode()
    if '"controller":"987654"' in values:
        break
    time.sleep(0.5)
assert '"controller":"987654"' in values, values[:200]
for path in ("/", "/static/chart.js", "/static/werte.js"):
    assert urllib.request.urlopen(base + path, timeout=10).status == 200, path
PY

  # Desktop users join the group velquor to read the history: while the service records, and
  # after it has ended.
  group_reads() {
    [ -n "${deb:-}" ] || return 0
    setpriv --reuid=nobody --regid=nogroup --groups=velquor -- "${env[@]}" \
      "$bin/velquor" export --data-dir "$svc" --controller 987654 >"$work/group.csv" 2>"$work/group.err" ||
      fail "$1, a member of the group velquor cannot read the history: $(cat "$work/group.err")"
  }
  group_reads "while the service runs"

  # SIGHUP reloads the settings; the service goes on and keeps feeding the watchdog.
  local before
  before=$(pings)
  kill -HUP "$svc_pid"
  sleep 3
  kill -0 "$svc_pid" 2>/dev/null || fail "the service ended on SIGHUP: $(cat "$work/svc.err")"
  [ "$(pings)" -gt "$before" ] || fail "no WATCHDOG=1 within 3 s at WATCHDOG_USEC=2000000 ($before before SIGHUP)"

  # SIGTERM ends the service with status 0 within the unit's TimeoutStopSec.
  kill -TERM "$svc_pid"
  for _ in $(seq 300); do
    kill -0 "$svc_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$svc_pid" 2>/dev/null; then
    kill -KILL "$svc_pid"
    fail "the service did not end within 30 s of SIGTERM"
  fi
  local status=0
  wait "$svc_pid" || status=$?
  svc_pid=""
  [ "$status" -eq 0 ] || fail "the service ended with status $status on SIGTERM: $(cat "$work/svc.err")"
  group_reads "with the service stopped"
}
check_service
echo "check-package: $bin/velquor $version and $lib/velquor-service installed and working"
