#!/usr/bin/env bash
# Runs one test program in a world of its own: fresh XDG folders, a fresh
# working folder, and with --keyring a D-Bus session holding an unlocked
# gnome-keyring. Everything it starts ends with it.
set -u
keyring=0
if [ "${1:-}" = "--keyring" ]; then keyring=1; shift; fi

root="$(mktemp -d "${TMPDIR:-/tmp}/brivon-test.XXXXXX")"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/config" "$root/data" "$root/runtime" "$root/work" "$root/home"
chmod 700 "$root/runtime"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_RUNTIME_DIR="$root/runtime"
export HOME="$root/home"
export QT_QPA_PLATFORM=offscreen
export BRIVON_TEST_ROOT="$root"
cd "$root/work"

if [ $keyring -eq 0 ]; then
    unset DBUS_SESSION_BUS_ADDRESS
    "$@"
    exit $?
fi

# The keyring daemon is ended by its own PID (the bus names it), so tests
# running in parallel keep theirs.
dbus-run-session -- bash -c '
    printf "brivon-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
    # The daemon may take its bus name only after the starter has returned.
    gdbus wait --session --timeout 30 org.freedesktop.secrets >/dev/null 2>&1 || true
    keyring_pid="$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
        string:org.freedesktop.secrets 2>/dev/null | awk "{print \$2}")"
    if [ -z "$keyring_pid" ]; then
        echo "run-isolated: the keyring did not come up on the session bus" >&2
    fi
    "$@"
    status=$?
    # A test that stopped the keyring to delay it may have ended before it
    # let it go on; a stopped daemon would not end.
    if [ -n "$keyring_pid" ]; then kill -CONT "$keyring_pid" 2>/dev/null; kill "$keyring_pid" 2>/dev/null || true; fi
    exit $status
' bash "$@"
exit $?
