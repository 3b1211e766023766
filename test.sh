#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# again. Leak detection is off in the sanitizer run: the objects that live as
# long as the process are never deleted by design.
# Every test runs once. Only in the normal run, a failed test labelled
# "line-timing" (tests/CMakeLists.txt says which and why) runs once more and
# is named; any other failure, or a second failure, fails the run.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs="${BRIVON_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
retry_label="line-timing"

# run_suite <build dir> <timeout> [--retry-line-timing]
run_suite() {
    local dir="$1" timeout="$2" retry="${3:-}"
    local failed_log="$dir/Testing/Temporary/LastTestsFailed.log"
    rm -f "$failed_log"
    local status=0
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout "$timeout" || status=$?
    if [ "$status" -eq 0 ]; then
        return 0
    fi
    if [ -z "$retry" ] || [ ! -s "$failed_log" ]; then
        echo "test.sh: tests failed in $dir" >&2
        return 1
    fi

    # Lines of the log read "<number>:<name>".
    local labelled entry name
    labelled="$(ctest --test-dir "$dir" -N -L "^${retry_label}\$" | sed -n 's/^ *Test *#[0-9]*: //p')"
    local retry_entries=() retry_names=() other_names=()
    while IFS= read -r entry; do
        [ -n "$entry" ] || continue
        name="${entry#*:}"
        if grep -qxF -- "$name" <<<"$labelled"; then
            retry_entries+=("$entry")
            retry_names+=("$name")
        else
            other_names+=("$name")
        fi
    done <"$failed_log"
    if [ ${#other_names[@]} -gt 0 ]; then
        echo "test.sh: failed (not retried): ${other_names[*]}" >&2
        return 1
    fi
    if [ ${#retry_entries[@]} -eq 0 ]; then
        echo "test.sh: ctest failed in $dir without a failed test" >&2
        return 1
    fi

    # --rerun-failed ignores -L: the log is cut down to the labelled tests.
    printf '%s\n' "${retry_entries[@]}" >"$failed_log"
    echo "== second run of ${retry_names[*]}"
    status=0
    ctest --test-dir "$dir" --output-on-failure --timeout "$timeout" --rerun-failed || status=$?
    # The log now holds the failures of the second run alone.
    local again_names=() passed_names=()
    if [ "$status" -ne 0 ] && [ -s "$failed_log" ]; then
        while IFS= read -r entry; do
            [ -n "$entry" ] && again_names+=("${entry#*:}")
        done <"$failed_log"
    fi
    for name in "${retry_names[@]}"; do
        if [ ${#again_names[@]} -eq 0 ] || ! printf '%s\n' "${again_names[@]}" | grep -qxF -- "$name"; then
            passed_names+=("$name")
        fi
    done
    if [ "$status" -ne 0 ] && [ ${#again_names[@]} -eq 0 ]; then
        echo "test.sh: the second run failed in $dir without a failed test" >&2
        return 1
    fi
    if [ ${#passed_names[@]} -gt 0 ]; then
        echo "test.sh: tests that needed a second run: ${passed_names[*]}"
    fi
    if [ ${#again_names[@]} -gt 0 ]; then
        echo "test.sh: failed twice: ${again_names[*]}" >&2
        return 1
    fi
}

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
run_suite build 600 --retry-line-timing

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
run_suite build-asan 900

