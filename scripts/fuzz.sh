#!/usr/bin/env bash
# A longer fuzz run of one target, or of all of them:
#   scripts/fuzz.sh [TARGET-NAME-REGEX] [SECONDS]     (default: all, 3600 s)
# New findings land in build-fuzz/<folder>/<target>-corpus.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
pattern="${1:-.}"
seconds="${2:-3600}"
scripts/setup.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON -DTW_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build build-fuzz --target tw_fuzzers
ctest --test-dir build-fuzz -L fuzz -R "$pattern" --output-on-failure -j "$(nproc)"
