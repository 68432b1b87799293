#!/usr/bin/env bash
# Installs what is missing, builds Tarnwicket and starts it:
#   ./scripts/run.sh [FILE ...]
# Files given are opened in the running Tarnwicket (or in this one).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"

scripts/setup.sh

if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Configured once: after that the build itself configures again when a CMake
# file changed, and a build with nothing to do takes a moment.
if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" --target tarnwicket
exec "$root/build/src/app/views/tarnwicket" "$@"
