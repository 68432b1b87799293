#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the normal build and all its tests (widget and web-view tests offscreen);
#   2. the widget-free tests again under AddressSanitizer and UBSan;
#   3. a short libFuzzer run of each fuzz target (clang).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"

scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
jobs="$(nproc)"
# Compiler cache hits across clones of the repository (CI builds a fresh one).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

echo "== build and test"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== widget-free tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" --target tw_core_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" -L core --output-on-failure -j "$jobs"

echo "== short fuzz runs"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" --target tw_fuzzers
ctest --test-dir "$root/build-fuzz" -L fuzz --output-on-failure -j "$jobs"
