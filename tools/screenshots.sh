#!/usr/bin/env bash
# Pictures for the documentation: runs the demo under a virtual display, lets the program
# photograph its own pages and windows once data has arrived, and puts the PNGs into
# docs/screenshots/. Takes about a minute: the chart needs a few value bursts.
#   tools/screenshots.sh [BUILD_DIR]            pictures at scale 1 (1280 x 800 screen)
#   tools/screenshots.sh [BUILD_DIR] --hidpi    also the dashboard at scale factor 2, for a look at
#                                               high-DPI screens (BUILD_DIR/screenshots-2x/, not committed)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=build
HIDPI=0
for a in "$@"; do
  case "$a" in
    --hidpi) HIDPI=1 ;;
    *) BUILD_DIR=$a ;;
  esac
done
PROG="$BUILD_DIR/src/velquor"
OUT=docs/screenshots
[ -x "$PROG" ] || { echo "no program at $PROG; build first (./velquor.sh build)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# Qt wants a private runtime folder; containers and CI often have none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$TMP/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# One run: screen size, scale factor, result folder. A fresh data folder each time, so settings
# from earlier demo runs do not show on the pictures.
tour() {
  env -u QT_QPA_PLATFORM -u QT_SCREEN_SCALE_FACTORS QT_SCALE_FACTOR="$2" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${1}x24 -nolisten tcp" \
    "$PROG" --demo --data-dir "$3/data" --screenshots "$3/png"
}

tour 1280x800 1 "$TMP/1x"
mkdir -p "$OUT"
cp "$TMP"/1x/png/*.png "$OUT"/
ls -1 "$OUT"
if [ "$HIDPI" = 1 ]; then
  tour 2560x1600 2 "$TMP/2x"
  mkdir -p "$BUILD_DIR/screenshots-2x"
  cp "$TMP/2x/png/dashboard.png" "$BUILD_DIR/screenshots-2x/"
  echo "$BUILD_DIR/screenshots-2x/dashboard.png"
fi
