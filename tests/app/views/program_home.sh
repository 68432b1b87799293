# Sourced by the tests that run the program as a writer starts it: a private
# home with the first run complete, offscreen, and the waits on its states.
# Sets $home (removed by the caller) and $library.
home="$(mktemp -d)"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME/Tarnwicket" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/Tarnwicket/user-defaults.json" <<'JSON'
{"onboarding_completed": {"type": "bool", "value": true},
 "whats_new_version": {"type": "string", "value": "1.0.4"}}
JSON
library="$home/Documents/Tarnwicket"

# Shows every output file of the home, then the message, and fails.
fail() {
    for log in "$home"/*.txt; do echo "== $log"; cat "$log"; done
    echo "$1"
    exit 1
}

# A time given at rest ($1), stretched as far as the machine is loaded: the
# processes ready to run for each processor over the last minute, from 1 to
# 10 times.
stretched() {
    awk -v rest="$1" -v cpus="$(getconf _NPROCESSORS_ONLN)" \
        '{ s = $1 / cpus; if (s < 1) s = 1; if (s > 10) s = 10; printf "%d", rest * s }' /proc/loadavg
}

# Waits until the command in $1 succeeds: at most $2 tenths of a second at
# rest, stretched as far as the machine is loaded (a program beside four
# spinners a core takes five times as long), looked at again as it waits.
# Says what it waited for when it gives up.
await() {
    await_start=$(date +%s)
    while :; do
        if eval "$1"; then return 0; fi
        await_waited=$(($(date +%s) - await_start))
        await_limit=$(stretched "$2")
        if [ "$await_waited" -ge "$((await_limit / 10))" ]; then
            echo "waited $await_waited s ($(($2 / 10)) s at rest, load $(cut -d ' ' -f 1 /proc/loadavg)) for: $1" >&2
            return 1
        fi
        sleep 0.1
    done
}

# Running, not just ended and not yet waited for.
alive() {
    [ -e "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"
}

# Whether the process listens on a socket in the runtime folder (the
# single-instance socket, bound under another name there and then moved
# into place).
listens() {
    for inode in $(awk -v dir="$XDG_RUNTIME_DIR/" 'index($8, dir) == 1 && $4 == "00010000" { print $7 }' /proc/net/unix); do
        ls -l "/proc/$1/fd" 2>/dev/null | grep -q -F "socket:[$inode]" && return 0
    done
    return 1
}
