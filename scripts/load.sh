#!/usr/bin/env bash
# Keeps the machine as busy as a writer's can be while the tests and
# benchmarks run beside it: stress-ng spinning on four times as many workers
# as there are cores, and four copies of Tarnwicket, each in a home of its
# own on an X display of its own, with a sheet of 200,000 words open that
# real key presses (XTest, through xdotool) type into without end.
#
#   scripts/load.sh start [FOLDER]    starts the load and returns once every
#                                     copy types; FOLDER (by default
#                                     $TMPDIR/tarnwicket-load) keeps its state
#   scripts/load.sh stop [FOLDER]     ends that load and removes FOLDER
#   scripts/load.sh run -- COMMAND…   runs COMMAND beside the load, then ends
#                                     the load; exits with COMMAND's status
#
# The program is build/src/app/views/tarnwicket, or $TARNWICKET_PROGRAM.
# Each process the load starts is ended by its own id (and stress-ng's
# workers by its process group), never by name.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${TARNWICKET_PROGRAM:-$root/build/src/app/views/tarnwicket}"
copies=4
words=200000

usage() {
    sed -n '2,18p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

# Waits until the command in $1 succeeds, at most $2 seconds; says what it
# waited for when it gives up.
await() {
    local deadline=$((SECONDS + $2))
    until eval "$1"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "load: gave up after $2 s waiting for: $3" >&2
            return 1
        fi
        sleep 0.5
    done
}

# Prose of $words words in paragraphs, as Markdown, with a heading now and
# then, written once for every copy.
write_sheet() {
    python3 - "$1" "$words" <<'PY'
import random, sys
path, total = sys.argv[1], int(sys.argv[2])
rng = random.Random(20240611)
vocabulary = ("the of and to a in that it was he she her his had with for as at on but not by be this from "
              "they which or were all one said there so we an would what when if no out up into them been "
              "could more then time now only over little very about like before back after first long house "
              "again door window light night morning road letter garden river winter summer silence voice "
              "hand face eyes remembered walked turned looked waited answered nothing something always never "
              "perhaps almost harbour mother brother sister table kitchen stairs field station train").split()
written, paragraphs, lines = 0, 0, []
while written < total:
    if paragraphs % 50 == 0:
        lines.append(f"## Chapter {paragraphs // 50 + 1}\n")
    paragraphs += 1
    sentences = []
    for _ in range(rng.randint(2, 7)):
        length = rng.randint(6, 24)
        sentence = " ".join(rng.choice(vocabulary) for _ in range(length))
        sentences.append(sentence[0].upper() + sentence[1:] + rng.choice(".....?!"))
        written += length
    lines.append(" ".join(sentences) + "\n")
lines.append("The novel ends here.\n")
with open(path, "w") as out:
    out.write("\n".join(lines))
PY
}

# A home of its own for copy $1 in $2, the first run done, as a writer's
# second start finds it.
make_home() {
    local home="$2/home$1"
    mkdir -p "$home/.config/Tarnwicket" "$home/run" "$home/Documents"
    chmod 700 "$home/run"
    cat > "$home/.config/Tarnwicket/user-defaults.json" <<'JSON'
{"onboarding_completed": {"type": "bool", "value": true},
 "whats_new_version": {"type": "string", "value": "1.0.4"},
 "backups_enabled": {"type": "bool", "value": false}}
JSON
}

# The display an Xvfb started with -displayfd wrote into the file $1.
display_in() {
    [ -s "$1" ] && echo ":$(head -n 1 "$1")"
}

start_copy() {
    local n="$1" state="$2" home="$2/home$1"
    make_home "$n" "$state"
    setsid Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$state/display$n" \
        > "$state/xvfb$n.log" 2>&1 &
    echo $! > "$state/xvfb$n.pid"
    await "display_in '$state/display$n' >/dev/null" 60 "the X display of copy $n"
    local display
    display="$(display_in "$state/display$n")"
    echo "$display" > "$state/display$n"
    (
        export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
        export XDG_RUNTIME_DIR="$home/run" XDG_DOCUMENTS_DIR="$home/Documents" DISPLAY="$display"
        export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
        unset WAYLAND_DISPLAY
        exec setsid "$program" "$state/novel.md" > "$state/copy$n.log" 2>&1
    ) &
    echo $! > "$state/copy$n.pid"
}

# Clicks into the editor of copy $1 once its window shows the imported
# sheet, then types into it until it is ended.
start_typist() {
    local n="$1" state="$2"
    local display
    display="$(cat "$state/display$n")"
    (
        export DISPLAY="$display"
        await "xdotool search --onlyvisible --name Tarnwicket >/dev/null 2>&1" 600 "the window of copy $n"
        window="$(xdotool search --onlyvisible --name Tarnwicket | head -n 1)"
        xdotool windowsize "$window" 1600 1000 windowmove "$window" 0 0 || true
        # The sheet's file holds the novel's end once imported; then its page
        # takes it in.
        await "grep -r -l -q 'The novel ends here' '$state/home$n/Documents' 2>/dev/null" 600 \
            "the sheet of copy $n"
        sleep 10
        # The editor is the right-hand column.
        xdotool mousemove 1200 500 click 1
        echo "typing"
        while :; do
            xdotool type --delay 80 "and the harbour light went on over the water "
            xdotool key Return
        done
    ) > "$state/typist$n.log" 2>&1 &
    echo $! > "$state/typist$n.pid"
}

start() {
    local state="$1"
    [ -x "$program" ] || { echo "load: no program at $program (build it first)" >&2; exit 1; }
    if [ -e "$state" ]; then
        echo "load: $state is there already: a load runs, or was not stopped" >&2
        exit 1
    fi
    mkdir -p "$state"
    write_sheet "$state/novel.md"
    setsid stress-ng --cpu $((4 * $(nproc))) --quiet > "$state/stress.log" 2>&1 &
    echo $! > "$state/stress.pid"
    for n in $(seq 1 "$copies"); do
        start_copy "$n" "$state"
    done
    for n in $(seq 1 "$copies"); do
        start_typist "$n" "$state"
    done
    # Returns once every copy has its keys going.
    for n in $(seq 1 "$copies"); do
        await "grep -q -x typing '$state/typist$n.log' 2>/dev/null" 1200 "copy $n typing" || true
    done
    echo "load: stress-ng on $((4 * $(nproc))) workers and $copies copies typing (state in $state)"
}

# Ends the process group led by the process whose id is in the file $1.
end_group() {
    [ -f "$1" ] || return 0
    local pid
    pid="$(cat "$1")"
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
}

# Ends the process whose id is in the file $1, and the processes it started.
end_process() {
    [ -f "$1" ] || return 0
    local pid child
    pid="$(cat "$1")"
    for child in $(pgrep -P "$pid" 2>/dev/null); do
        kill -TERM "$child" 2>/dev/null || true
    done
    kill -TERM "$pid" 2>/dev/null || true
}

stop() {
    local state="$1"
    [ -d "$state" ] || { echo "load: no load in $state" >&2; return 0; }
    for n in $(seq 1 "$copies"); do
        end_process "$state/typist$n.pid"
    done
    for n in $(seq 1 "$copies"); do
        end_group "$state/copy$n.pid"
    done
    end_group "$state/stress.pid"
    sleep 2
    for n in $(seq 1 "$copies"); do
        end_group "$state/xvfb$n.pid"
    done
    rm -rf "$state"
    echo "load: ended"
}

command="${1:-}"
[ -n "$command" ] || usage
shift
case "$command" in
start) start "${1:-${TMPDIR:-/tmp}/tarnwicket-load}" ;;
stop) stop "${1:-${TMPDIR:-/tmp}/tarnwicket-load}" ;;
run)
    [ "${1:-}" = "--" ] && shift
    [ $# -gt 0 ] || usage
    state="$(mktemp -d -u "${TMPDIR:-/tmp}/tarnwicket-load-XXXXXX")"
    start "$state"
    status=0
    "$@" || status=$?
    stop "$state"
    exit "$status"
    ;;
*) usage ;;
esac
