#!/bin/sh
# Files handed to the running copy while it runs, real processes; $3 names
# the part. "silent-page": with an editor page that never answers a flush
# (the folder in $2), a bare client hands a file over and hangs up at once:
# opening it waits for the page as long as a flush may, and the connection
# ends meanwhile; the copy lives on and answers the next. "launches": with the
# real page, twenty launches with a file each, as a file manager's "Open
# with" makes them one after another, and twenty bare clients that hang up
# the moment they have the answer. The running copy lives through all of
# them, every file becomes one sheet of the library, exactly one, and each
# copy ends with exit code 0.
set -eu
program="$1"
silent_page="$2"
part="$3"
launches=20
clients=20
. "$(dirname "$0")/program_home.sh"
running=""
launch=""
cleanup() {
    for pid in $running $launch; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT

# The single-instance socket.
socket_path() {
    for socket in "$XDG_RUNTIME_DIR"/tarnwicket-*; do
        [ -S "$socket" ] && echo "$socket" && return 0
    done
    return 1
}

# The library is open, its editor page has taken the first sheet, and the
# copy listens.
started() {
    [ "$(ls "$library"/*/project.json 2>/dev/null | wc -l)" -ge 2 ] && listens "$running" && socket_path >/dev/null \
        && grep -q -F "$1" "$output"
}

# The running copy has died: its exit status says how.
died() {
    alive "$running" && kill -KILL "$running"
    status=0
    wait "$running" || status=$?
    running=""
    fail "the running copy died ($1) with exit status $status"
}

# Starts the running copy, its output in the file named $1; $2 is a line
# that output holds once the editor page has taken the first sheet.
start_copy() {
    rm -rf "$library"
    output="$home/$1.txt"
    "$program" > "$output" 2>&1 &
    running=$!
    await "started '$2' || ! alive $running" 600 || fail "the library never opened"
    alive "$running" || died "at the start"
}

end_copy() {
    kill -TERM "$running"
    status=0
    wait "$running" || status=$?
    running=""
    [ "$status" -eq 0 ] || fail "the running copy ended with exit status $status"
}

# A file of its own for each hand-over, with a word found nowhere else.
file_for() {
    printf '# Handed over %s\n\nThe word handedover%s marks this file.\n' "$1" "$1" > "$home/$1.md"
    echo "$home/$1.md"
}

imported() {
    grep -r -l -F --exclude='*.zip' "handedover$1 marks" "$library" >/dev/null 2>&1
}

# The file of $1 became one sheet, not two.
imported_once() {
    sheets=$(grep -l -F "handedover$1 marks" "$library"/*/sheets/* 2>/dev/null | wc -l)
    [ "$sheets" -eq 1 ] || fail "the file of $1 became $sheets sheets"
}

# A bare client hands the file named $1 over, reads the answer and hangs up at once.
hand_over() {
    answer=$(python3 - "$(socket_path)" "$(file_for "$1")" <<'PY'
import json, socket, sys
client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
client.settimeout(30)
client.connect(sys.argv[1])
client.sendall(json.dumps([sys.argv[2]]).encode() + b"\n")
answer = b""
while not answer.endswith(b"\n"):
    got = client.recv(64)
    if not got:
        break
    answer += got
client.close()
print(answer.decode().strip())
PY
) || died "at $1"
    [ "$answer" = taken ] || fail "$1 was answered \"$answer\""
}

await_imported() {
    await "imported $1 || ! alive $running" 600 || fail "the file of $1 was never imported"
    alive "$running" || died "while importing $1"
}

# A page that never answers: the flush of the first hand-over gives up only
# after its bound, long after the client has hung up.
silent_page_part() {
    export TARNWICKET_TIPTAP_ASSETS="$silent_page"
    start_copy running-silent-page "silent page holds"
    hand_over waited
    await "grep -q -F 'the editor page did not answer' '$output' || ! alive $running" 1200 \
        || fail "the flush never gave up"
    alive "$running" || died "once the flush gave up"
    hand_over after
    await_imported waited
    await_imported after
    end_copy
    imported_once waited
    imported_once after
    echo "the running copy lived through a hand-over that waited for the page; both files were imported and it ended with exit code 0"
}

# The real page, and hand-overs one after another.
launches_part() {
    start_copy running "navigation finished"
    for n in $(seq -w 1 "$launches"); do
        "$program" "$(file_for "launch$n")" > "$home/launch$n.txt" 2>&1 &
        launch=$!
        await "! alive $launch || ! alive $running" 600 || fail "launch $n neither ended nor let the copy end"
        alive "$running" || died "after launch $n"
        status=0
        wait "$launch" || status=$?
        launch=""
        [ "$status" -eq 0 ] || fail "launch $n ended with exit status $status"
    done
    for n in $(seq -w 1 "$clients"); do
        hand_over "client$n"
    done
    for n in $(seq -w 1 "$launches"); do
        await_imported "launch$n"
    done
    for n in $(seq -w 1 "$clients"); do
        await_imported "client$n"
    done
    end_copy
    for n in $(seq -w 1 "$launches"); do
        imported_once "launch$n"
    done
    for n in $(seq -w 1 "$clients"); do
        imported_once "client$n"
    done
    echo "the running copy lived through a hand-over that waited for the page, $launches launches and $clients bare clients; every file was imported and each copy ended with exit code 0"
}

case "$part" in
    silent-page) silent_page_part ;;
    launches) launches_part ;;
    *) fail "no part of the test is named \"$part\"" ;;
esac
