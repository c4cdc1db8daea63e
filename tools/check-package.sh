#!/usr/bin/env bash
# Installs the Debian package and checks that the installed program works on its own: every
# shipped file is in place, the program starts offscreen, connects to the installed simulator,
# receives the controller's identity, stays quiet on the console and stops with a message when
# its data folder cannot be made.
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
  for lib in libqt6widgets6 libqt6network6 libqt6serialport6 libcurl4 libsodium23; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
  done
  if dpkg-deb -c "$deb" | grep -E '/(tst_|bench_|fuzz_)[^/]*$'; then
    fail "test, benchmark or fuzz programs in the package"
  fi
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
for f in "$lib/default-scenario.ini" "$prefix/share/applications/velquor.desktop" \
         "$prefix/share/icons/hicolor/scalable/apps/velquor.svg" \
         "$prefix/share/icons/hicolor/48x48/apps/velquor.png"; do
  [ -f "$f" ] || fail "missing: $f"
done
for p in velquor velquor-controller-sim velquor-sign; do
  [ -x "$bin/$p" ] || fail "missing program: $bin/$p"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/velquor.desktop" || fail "desktop entry is not valid"
fi

work=$(mktemp -d)
sim=""
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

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
echo "check-package: $bin/velquor $version installed and working"
