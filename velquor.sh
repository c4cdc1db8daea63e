#!/usr/bin/env bash
# Velquor: install what is missing, build, and either run the demo or the test suite.
#   ./velquor.sh demo [--controllers N]   build and start the dashboard on the bundled controller
#                  simulator (N simulated controllers, 1..4)
#   ./velquor.sh test     build and run every test through CTest
#   ./velquor.sh test --sanitize   the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./velquor.sh fuzz [SECONDS]    every fuzz target for SECONDS (default 600) each
#   ./velquor.sh screenshots [--hidpi]   pictures of every window for docs/screenshots/
#   ./velquor.sh package  Debian package of the program; prints the path of the .deb
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev libqcustomplot-dev
  libsimpleini-dev libicu-dev libcurl4-openssl-dev libsodium-dev libbenchmark-dev socat
  python3-pyftpdlib xvfb xauth qt6-charts-dev libqt6opengl6-dev libsqlite3-dev qt6-svg-dev
  libmosquitto-dev mosquitto mosquitto-clients openssl dbus-daemon dbus-session-bus-common
  libsystemd-dev python3-aiosmtpd libcpp-httplib-dev libssl-dev prometheus-cpp-dev libcivetweb-dev libmicrohttpd-dev
  libjs-chart.js chromium chromium-driver python3-selenium python3-prometheus-client libqt6sql6-sqlite
  victoria-metrics influxdb)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

BUILD_DIR=${VELQUOR_BUILD_DIR:-build}
JOBS=${VELQUOR_JOBS:-$(nproc 2>/dev/null || echo 2)}

build() {
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${VELQUOR_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS"
}

cmd=${1:-help}
shift || true
case "$cmd" in
  test)
    install_missing
    if [ "${1:-}" = "--sanitize" ]; then
      shift
      # AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, in a build folder
      # of their own. Leak reports are off: Qt and fontconfig keep caches until exit.
      BUILD_DIR=${VELQUOR_SANITIZE_DIR:-build-sanitize}
      VELQUOR_BUILD_TYPE=Debug build \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
      export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
      # The browser test is slow and runs once, in the plain pass.
      export VELQUOR_SANITIZE=1
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    else
      build
    fi
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
    ;;
  demo)
    install_missing
    build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found. Run the demo on a desktop, or under a virtual display:" >&2
      echo "  xvfb-run -a ./velquor.sh demo" >&2
      exit 1
    fi
    exec "$BUILD_DIR/src/velquor" --demo "$@"
    ;;
  build)
    install_missing
    build
    ;;
  screenshots)
    # The demo under a virtual display photographs its pages and windows into docs/screenshots/.
    install_missing
    build
    tools/screenshots.sh "$BUILD_DIR" "$@"
    ;;
  fuzz)
    # libFuzzer targets built with clang, each run for SECONDS (default 600).
    PACKAGES+=(clang libclang-rt-14-dev)
    install_missing
    BUILD_DIR=${VELQUOR_FUZZ_BUILD_DIR:-build-fuzz}
    VELQUOR_BUILD_TYPE=Debug build -DVELQUOR_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    tools/fuzz.sh "$BUILD_DIR" "${1:-600}" "${@:2}"
    ;;
  package)
    # CPack from the normal build; dpkg-shlibdeps finds the dependencies, desktop-file-validate
    # is for tools/check-package.sh.
    PACKAGES+=(dpkg-dev desktop-file-utils systemd)
    install_missing
    build
    deb=$(cd "$BUILD_DIR" && cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
    [ -f "$deb" ] || { echo "no package was made" >&2; exit 1; }
    echo "$deb"
    ;;
  bench)
    install_missing
    VELQUOR_BUILD_TYPE=Release build
    # Every benchmark runs; the status is 1 when one of them failed.
    status=0
    for b in "$BUILD_DIR"/bench/bench_*; do
      if [ -f "$b" ] && [ -x "$b" ]; then "$b" "$@" || status=1; fi
    done
    exit $status
    ;;
  *)
    echo "usage: $0 demo|test|build|bench|screenshots|fuzz [SECONDS]|package" >&2
    exit 2
    ;;
esac
