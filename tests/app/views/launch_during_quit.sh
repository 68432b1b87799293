#!/bin/sh
# Launches made while the running copy quits, with a file and without, as a
# writer makes them from a file manager a moment after closing the window:
# the running copy's backup on quit is kept busy by a large file, so the
# launch lands in the quit's wait. The file is imported (by the next copy if
# not by the quitting one), and a copy runs afterwards; every copy ends with
# exit code 0.
set -eu
program="$1"
. "$(dirname "$0")/program_home.sh"
first=""
second=""
cleanup() {
    for pid in $first $second; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT
printf '# Harbour notes\n\nThe tide came in at seven.\n' > "$home/notes.md"

imported() {
    grep -r -l -F --exclude='*.zip' "The tide came in at seven." "$library" >/dev/null 2>&1
}

started() {
    [ "$(ls "$library"/*/project.json 2>/dev/null | wc -l)" -ge 2 ]
}

for launch in with-file plain; do
    rm -rf "$library"
    "$program" > "$home/first-$launch.txt" 2>&1 &
    first=$!
    await started 600 || fail "the library never opened"
    sleep 2
    # Material the backup on quit has to pack: it is still at work when the
    # next launch comes.
    for folder in "$library"/*/; do
        head -c 300000000 /dev/urandom > "$folder/research.bin"
    done
    kill -TERM "$first"
    sleep 1
    alive "$first" || fail "the quit ended before the launch: nothing was tested"
    if [ "$launch" = with-file ]; then
        "$program" "$home/notes.md" > "$home/second-$launch.txt" 2>&1 &
    else
        "$program" > "$home/second-$launch.txt" 2>&1 &
    fi
    second=$!
    status=0
    wait "$first" || status=$?
    [ "$status" -eq 0 ] || fail "the quitting copy ended with exit code $status"
    first=""
    # The launch became the running copy: it listens, and answers the next launch.
    await "listens $second" 600 || fail "no copy runs after the quit ($launch)"
    timeout "$(stretched 60)" "$program" > "$home/third-$launch.txt" 2>&1 || fail "the running copy did not answer a launch"
    if [ "$launch" = with-file ]; then
        await imported 600 || fail "the launch's file was never imported"
    fi
    kill -TERM "$second"
    status=0
    wait "$second" || status=$?
    [ "$status" -eq 0 ] || fail "the later copy ended with exit code $status"
    second=""
done
echo "both launches made during a quit got a running copy; the file was imported"
