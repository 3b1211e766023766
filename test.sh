#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# again. Leak detection is off in the sanitizer run: the objects that live as
# long as the process are never deleted by design.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs="${BRIVON_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:2

if command -v clang++ >/dev/null 2>&1 && ls tests/fuzz/fuzz_*.cpp >/dev/null 2>&1; then
    echo "== fuzz targets"
    cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DBRIVON_FUZZ=ON \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
    cmake --build build-fuzz -j"$jobs" --target fuzz_all
    ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$jobs"
fi

echo "== build (ASan/UBSan)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRIVON_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests (ASan/UBSan)"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 --repeat until-pass:2

