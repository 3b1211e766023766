#!/usr/bin/env bash
# Start-up figures of the program as run.sh starts it on a desktop: a fresh
# working folder with the icon and the restart script, private XDG folders and
# no server configured, on a private Xvfb display, inside a D-Bus session of
# the bench's own with an unlocked keyring (as a logged-in desktop has them).
# Five starts; prints the median of each figure:
#   start to window: from the start of the process until its visible window is
#                    found by xdotool (search --onlyvisible --pid)
#   rss after start: resident memory 2 s after the window
#   idle cpu:        CPU time over the 10 s after that, in % of one core
# Usage: start_bench [program [arguments]]   (default: the program of this build)
set -euo pipefail

program_default="@BENCH_PROGRAM@"
source_dir="@BENCH_SOURCE_DIR@"
build_type="@BENCH_BUILD_TYPE@"
runs=5

if [ $# -gt 0 ]; then
    command=("$@")
else
    command=("$program_default")
    case "$build_type" in
        Release|RelWithDebInfo|MinSizeRel) ;;
        *) echo "start_bench: this build is '$build_type'; run.sh starts a RelWithDebInfo build" >&2 ;;
    esac
fi
for tool in Xvfb xdotool dbus-run-session dbus-send gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "start_bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
# The session bus ends with dbus-run-session; the keyring is ended by its PID below.
if [ -z "${START_BENCH_IN_SESSION:-}" ]; then
    START_BENCH_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

scratch="$(mktemp -d)"
xvfb_pid=""
app_pid=""
keyring_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$keyring_pid" ]; then kill "$keyring_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/keyring/data" "$scratch/keyring/runtime"
chmod 700 "$scratch/keyring/runtime"
printf 'start-bench' | XDG_DATA_HOME="$scratch/keyring/data" XDG_RUNTIME_DIR="$scratch/keyring/runtime" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring_pid=$!
keyring_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
    keyring_up && break
    sleep 0.05
done
keyring_up || echo "start_bench: no keyring on the session bus" >&2

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
done
[ -s "$scratch/display" ] || { echo "start_bench: Xvfb did not start" >&2; exit 1; }
display=":$(tr -d '\n' <"$scratch/display")"

now_us() { local t="$EPOCHREALTIME"; echo "${t/[.,]/}"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

ticks_per_s="$(getconf CLK_TCK)"
: >"$scratch/start"; : >"$scratch/rss"; : >"$scratch/cpu"
for run in $(seq "$runs"); do
    work="$scratch/run$run"
    mkdir -p "$work/work" "$work/config" "$work/data" "$work/cache" "$work/runtime"
    chmod 700 "$work/runtime"
    if [ $# -eq 0 ]; then
        cp "$source_dir/resources/app.ico" "$work/work/app.ico"
        [ -f "$source_dir/platform/restart.sh" ] && install -m 755 "$source_dir/platform/restart.sh" "$work/work/restart.sh"
    fi
    (
        cd "$work/work"
        unset SESSION_MANAGER QT_QPA_PLATFORMTHEME START_BENCH_IN_SESSION
        export DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" \
            XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" \
            HOME="$work"
        exec "${command[@]}" >"$work/output.log" 2>&1
    ) &
    app_pid=$!
    started="$(now_us)"
    # xdotool's own --sync looks only every 500 ms; the same search every 10 ms.
    until DISPLAY="$display" xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1; do
        kill -0 "$app_pid" 2>/dev/null || { echo "start_bench: the program ended before its window showed" >&2; cat "$work/output.log" >&2; exit 1; }
        sleep 0.01
    done
    shown="$(now_us)"
    echo $(( (shown - started) / 1000 )) >>"$scratch/start"
    sleep 2
    awk '/^VmRSS:/ {printf "%.1f\n", $2 / 1024}' "/proc/$app_pid/status" >>"$scratch/rss"
    cpu0="$(cpu_ticks "$app_pid")"; t0="$(now_us)"
    sleep 10
    cpu1="$(cpu_ticks "$app_pid")"; t1="$(now_us)"
    awk -v c=$((cpu1 - cpu0)) -v hz="$ticks_per_s" -v us=$((t1 - t0)) \
        'BEGIN {printf "%.2f\n", 100 * c / hz / (us / 1e6)}' >>"$scratch/cpu"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
done

echo "start to window: $(median <"$scratch/start") ms"
echo "rss after start: $(median <"$scratch/rss") MB"
echo "idle cpu: $(median <"$scratch/cpu") %"
