#!/bin/sh
# Starts the program as a writer would, offscreen with an empty home and the
# first run complete, waits until the library is open with the guide and the
# first project, then ends it the way the desktop does (SIGTERM): exit code 0,
# within the quit's 8-second cut-off (and a margin for a loaded machine). A
# second argument is a line the program must have written by then; a third, a
# line it must write before it is ended.
set -eu
program="$1"
expected="${2:-}"
wait_for="${3:-}"
. "$(dirname "$0")/program_home.sh"
trap 'rm -rf "$home"' EXIT

"$program" > "$home/output.txt" 2>&1 &
pid=$!
library="$home/Documents/Tarnwicket"
opened() {
    [ "$(ls "$library"/*/project.json 2>/dev/null | wc -l)" -ge 2 ] \
        && { [ -z "$wait_for" ] || grep -q -F "$wait_for" "$home/output.txt"; }
}
await opened 300 || true
sleep 2
kill -0 "$pid" || { cat "$home/output.txt"; echo "the program ended on its own"; exit 1; }
ls "$library"/*/project.json
if [ -n "$wait_for" ] && ! grep -q -F "$wait_for" "$home/output.txt"; then
    cat "$home/output.txt"
    echo "the program never wrote: $wait_for"
    exit 1
fi
started=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
took=$(( ($(date +%s%N) - started) / 1000000 ))
if [ "$status" -ne 0 ]; then
    cat "$home/output.txt"
    echo "exit code $status"
    exit 1
fi
if [ "$took" -gt 14000 ]; then
    cat "$home/output.txt"
    echo "the program took $took ms to end"
    exit 1
fi
if [ -n "$expected" ] && ! grep -q -F "$expected" "$home/output.txt"; then
    cat "$home/output.txt"
    echo "the program never wrote: $expected"
    exit 1
fi
echo "started on $library and ended with exit code 0 in $took ms"
