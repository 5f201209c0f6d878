#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   ./orbilon.sh run    install what is missing, build, start the editor
#   ./orbilon.sh test   install what is missing, check the sources' layout
#                       (.clang-format), build, run every test
#                       (once plainly, once under AddressSanitizer and
#                       UndefinedBehaviorSanitizer), check src/ with
#                       clang-tidy (.clang-tidy), then run each fuzz
#                       target for a bounded time (ORBILON_FUZZ_SECONDS, 20);
#                       with CI=true every compiler warning is an error
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev
          libhidapi-dev libudev-dev libgtest-dev libgmock-dev fonts-dejavu-core
          fonts-wqy-microhei
          iproute2 util-linux locales clang libclang-rt-14-dev clang-tidy clang-format)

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

# CI builds treat every compiler warning as an error.
WERROR=OFF
if [ "${CI:-}" = true ]; then WERROR=ON; fi

build() { # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

# clang-tidy with the checks of .clang-tidy over the project's own sources in
# src/ (not the generated moc files in the build tree), using the compile
# commands of the plain build, one file per process. Any finding fails the run.
# Compiler warnings stay the compiler's: -Wno-error keeps a CI build's -Werror
# from turning clang's view of GCC-only code (e.g. `#pragma GCC optimize`)
# into a finding.
# Every C++ source keeps the layout of .clang-format.
format_check() {
    local files
    files=$(find src tests tools bench -name '*.cpp' -o -name '*.h')
    if echo "$files" | xargs clang-format --dry-run --Werror; then
        echo "clang-format: every source keeps the layout"
    else
        echo "clang-format: sources above differ from .clang-format (clang-format -i fixes them)" >&2
        return 1
    fi
}

tidy() {
    local log=build/clang-tidy.log
    if find src -name '*.cpp' -print0 | sort -z |
        xargs -0 -n1 -P"$JOBS" clang-tidy -p build --quiet --extra-arg=-Wno-error >"$log" 2>&1; then
        echo "clang-tidy: no findings in src/"
    else
        grep -v '^[0-9]* warnings\{0,1\} generated\.$' "$log" >&2 || true
        echo "clang-tidy: findings in src/ (above; all output in $log)" >&2
        return 1
    fi
}

# The libFuzzer targets: built with clang in a tree of their own, then run
# side by side for a bounded time each. A crash, a sanitizer report or a
# failed invariant fails the run; the input is kept under
# build-fuzz/fuzz-run/findings/<target>/ and the corpus grows from run to run.
fuzz() {
    if ! command -v clang++ >/dev/null 2>&1; then
        echo "fuzz: clang++ not found, fuzz targets not run" >&2
        return 0
    fi
    local seconds=${ORBILON_FUZZ_SECONDS:-20}
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORBILON_FUZZ=ON -DORBILON_TESTS=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBILON_WERROR="$WERROR" >/dev/null
    cmake --build build-fuzz -j "$JOBS" --target orbilon-fuzzers
    local run=build-fuzz/fuzz-run
    rm -rf "$run/logs"
    mkdir -p "$run/logs"
    local pids=() names=() bin name
    for bin in build-fuzz/tests/fuzz/fuzz_*; do
        [ -f "$bin" ] && [ -x "$bin" ] || continue
        name=$(basename "$bin")
        mkdir -p "$run/corpus/$name" "$run/findings/$name"
        UBSAN_OPTIONS=print_stacktrace=1 "$bin" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$run/findings/$name/" \
            "$run/corpus/$name" >"$run/logs/$name.log" 2>&1 &
        pids+=($!)
        names+=("$name")
    done
    local failed=0 i log runs cov
    for i in "${!pids[@]}"; do
        name=${names[$i]}
        log=$run/logs/$name.log
        if wait "${pids[$i]}"; then
            runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
            cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
            echo "fuzz: $name passed: ${runs:-?} runs, ${cov:-cov: ?}"
        else
            failed=1
            echo "fuzz: $name FAILED (log $log, input in $run/findings/$name/)" >&2
            grep -E 'invariant failed|ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -20 "$log" >&2
        fi
    done
    return $failed
}

case "${1:-}" in
run)
    install_missing
    build build -DORBILON_TESTS=OFF
    exec ./build/src/editor/mainwindow/orbilon-editor
    ;;
test)
    install_missing
    format_check
    # Tests on, also after a `run` that configured the same tree without them.
    build build -DORBILON_TESTS=ON -DORBILON_WERROR="$WERROR"
    (cd build && ctest --output-on-failure -j "$JOBS")
    tidy
    build build-sanitize -DORBILON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DORBILON_WERROR="$WERROR"
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j "$JOBS")
    fuzz
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
