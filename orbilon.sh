#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   ./orbilon.sh run    install what is missing, build, start the editor
#   ./orbilon.sh test   install what is missing, build, run every test
#                       (once plainly, once under AddressSanitizer and
#                       UndefinedBehaviorSanitizer)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config qt6-base-dev libqt6serialport6-dev
          libhidapi-dev libudev-dev libgtest-dev libgmock-dev fonts-dejavu-core
          fonts-wqy-microhei
          iproute2 util-linux locales)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
    # Let a logged-in user open the processor's USB device.
    local rule=packaging/60-orbilon-usb.rules
    if [ -f "$rule" ] && ! cmp -s "$rule" /usr/lib/udev/rules.d/60-orbilon-usb.rules; then
        as_root install -D -m 0644 "$rule" /usr/lib/udev/rules.d/60-orbilon-usb.rules
        as_root udevadm control --reload-rules 2>/dev/null || true
        as_root udevadm trigger --subsystem-match=hidraw 2>/dev/null || true
    fi
}

JOBS=$(nproc)

build() { # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

case "${1:-}" in
run)
    install_missing
    build build -DORBILON_TESTS=OFF
    exec ./build/src/editor/mainwindow/orbilon-editor
    ;;
test)
    install_missing
    build build
    (cd build && ctest --output-on-failure -j "$JOBS")
    build build-sanitize -DORBILON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j "$JOBS")
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
