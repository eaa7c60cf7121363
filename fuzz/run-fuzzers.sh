#!/usr/bin/env bash
# Builds the fuzz targets with clang (configure preset "fuzz") and runs each one
# for a bounded time, FUZZ_SECONDS (default 20) per target. Exits non-zero when
# a target finds a crash; the input that crashed is kept under
# fuzz/crashes/<target>/, from where the ordinary test run replays it.
#
#   FUZZ_SECONDS   seconds per target (default 20)
#   FUZZ_BUILD_DIR build directory (default build/fuzz)
#   FUZZ_TARGETS   blank-separated target names (default: every fuzz/*_fuzzer.cpp)
#
# A target <name>_fuzzer uses the dictionary fuzz/<name>.dict when there is one,
# else fuzz/connect.dict.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "run-fuzzers: clang++ is needed for libFuzzer" >&2
    exit 2
fi

targets=${FUZZ_TARGETS:-}
if [[ -z $targets ]]; then
    for source in "$root"/fuzz/*_fuzzer.cpp; do
        targets+=" $(basename "$source" .cpp)"
    done
fi

(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

work=$build/fuzz-work
failed=()
for target in $targets; do
    corpus=$work/$target/corpus
    artifacts=$work/$target/artifacts
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    # Work on a copy, so that the seed corpus in the tree stays as it is.
    if [[ -d $root/fuzz/corpus/$target ]]; then cp -f "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true; fi
    dict=$root/fuzz/${target%_fuzzer}.dict
    [[ -f $dict ]] || dict=$root/fuzz/connect.dict
    echo "== $target: ${seconds}s"
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
        "$corpus" >"$work/$target/log.txt" 2>&1; then
        grep -E '^(#[0-9]+.*DONE|Done [0-9]+ runs|stat::number_of_executed_units)' "$work/$target/log.txt" | tail -2 || true
    else
        failed+=("$target")
        tail -40 "$work/$target/log.txt"
        if compgen -G "$artifacts/*" >/dev/null; then
            mkdir -p "$root/fuzz/crashes/$target"
            cp -f "$artifacts"/* "$root/fuzz/crashes/$target"/
            echo "== $target FAILED; inputs kept in fuzz/crashes/$target/" >&2
        else
            echo "== $target FAILED without a crash input (see $work/$target/log.txt)" >&2
        fi
    fi
done

if ((${#failed[@]} > 0)); then
    echo "run-fuzzers: ${#failed[@]} target(s) failed: ${failed[*]}" >&2
    exit 1
fi
echo "run-fuzzers: all targets ran ${seconds}s without a finding"
