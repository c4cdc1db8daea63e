#!/bin/sh
# Load test of the program (not part of the test suite): plays the controller, floods the
# program with value lines and measures it from outside. Options go to loadtest.py, e.g.
#   tools/loadtest/run.sh --mode burst --seconds 600
#   tools/loadtest/run.sh --mode flood --seconds 600 --json /tmp/flood.json
#   tools/loadtest/run.sh --service --mode burst --seconds 600   (velquor-service, no window)
# The programs are taken from VELQUOR_BUILD_DIR (default: build), built there as Release if missing.
set -eu
cd "$(dirname "$0")/../.."
BUILD_DIR=${VELQUOR_BUILD_DIR:-build}
missing=
for t in velquor velquor-service; do
  [ -x "$BUILD_DIR/src/$t" ] || missing="$missing $t"
done
if [ -n "$missing" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD_DIR" --target $missing -j "$(nproc)"
fi
exec python3 tools/loadtest/loadtest.py --program "$BUILD_DIR/src/velquor" "$@"
