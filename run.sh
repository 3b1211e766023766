#!/usr/bin/env bash
# Installs what is missing, builds the program, the module simulator and the
# simulator launcher, and starts the program in a working folder that holds
# its icon and its restart script.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# A build folder of its own, so the test build keeps its Debug settings.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-release -j"${BRIVON_JOBS:-$(nproc)}" --target brivonKit-config modsim brivonKit-config-sim
workdir="$PWD/work"
mkdir -p "$workdir"
cp resources/app.ico "$workdir/app.ico"
[ -f platform/restart.sh ] && install -m 755 platform/restart.sh "$workdir/restart.sh"
[ -f resources/update-key.pem ] && cp resources/update-key.pem build-release/update-key.pem
cd "$workdir"
exec "$OLDPWD/build-release/brivonKit-config" "$@"
