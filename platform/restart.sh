#!/bin/sh
# Completes an update after the tool has ended: moves the downloaded and
# verified program over the old one and starts it. The tool names itself in
# BRIVON_UPDATE_PID and BRIVON_UPDATE_PROGRAM; the new program lies beside
# this script as "brivonKit-config-temp".
set -u
dir=$(cd "$(dirname "$0")" && pwd) || exit 1
new="$dir/brivonKit-config-temp"
pid=${BRIVON_UPDATE_PID:-}
program=${BRIVON_UPDATE_PROGRAM:-}

if [ -z "$program" ] || [ ! -f "$new" ]; then
    echo "restart.sh: nothing to install" >&2
    exit 1
fi

# The old program must be gone before it is replaced.
if [ -n "$pid" ]; then
    timeout 60 tail -s 0.2 --pid="$pid" -f /dev/null
    if kill -0 "$pid" 2>/dev/null; then
        echo "restart.sh: process $pid is still running" >&2
        exit 1
    fi
fi

mv -f "$new" "$program" || exit 1
chmod +x "$program"
cd "$dir" || exit 1
exec "$program"
