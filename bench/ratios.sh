#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them once and prints one line per
# ratio with its goal.
#   bench/ratios.sh              times, counters and (with valgrind) instructions
#   bench/ratios.sh --no-valgrind  skip the instruction counts
# JOBS=N bounds the build's parallelism (default 8); BUILD_DIR the build folder.
#
# Instructions ("Ir") are counted by callgrind in the functions whose names
# begin with "Measured" (at namespace scope or in an unnamed namespace; no
# other function's name may contain "::Measured") and divided by the benchmark's "all_iterations"
# counter: a benchmark that wants an instruction row calls its measured steps
# through such functions and reports its iterations with ReportAllIterations
# (bench/AllIterations.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench}
jobs=${JOBS:-8}
use_valgrind=true
[[ "${1:-}" == "--no-valgrind" ]] && use_valgrind=false
command -v valgrind >/dev/null || use_valgrind=false

# One row per ratio:  label | goal | numerator | denominator
#   numerator, denominator: BENCHMARK:MEASURE, MEASURE being real_time,
#     cpu_time, a counter of the benchmark, or Ir; each may be divided by a
#     counter of the same benchmark (Ir/tokens). A denominator of 1 shows a
#     plain figure.
#   goal: "<= X", ">= X", "== X", or "-" for a figure shown without a goal.
ratios='
reader vs bare split, instructions              | <= 3    | BM_CommandReader:Ir                            | BM_BareSplit:Ir
reader vs bare split, with the argument copy    | -       | BM_CommandReaderOfCopy:Ir                      | BM_BareSplit:Ir
reader vs bare split, time                      | -       | BM_CommandReader:real_time                     | BM_BareSplit:real_time
reader instructions per token                   | -       | BM_CommandReader:Ir/tokens                     | 1
bare split instructions per token               | -       | BM_BareSplit:Ir/tokens                         | 1
instructions per token, 1000 vs 10 clauses      | <= 1.03 | BM_CommandReaderClauses/1000:Ir/tokens         | BM_CommandReaderClauses/10:Ir/tokens
instructions per token, 10000 vs 10 clauses     | <= 1.03 | BM_CommandReaderClauses/10000:Ir/tokens        | BM_CommandReaderClauses/10:Ir/tokens
time per token, 10000 vs 10 clauses             | -       | BM_CommandReaderClauses/10000:ns_per_token     | BM_CommandReaderClauses/10:ns_per_token
reader allocations per token, created devices   | -       | BM_ReaderAllocations:created_devices           | 1
reader allocations per token, besides devices   | == 0    | BM_ReaderAllocations:other_per_token           | 1
allocations per token with the argument copy    | -       | BM_ReaderAllocations:with_argument_copy        | 1
writer allocations per device, 1000 devices     | <= 1    | BM_CommandWriter/1000:allocations_per_device   | 1
writer instructions per device, 1000 devices    | -       | BM_CommandWriter/1000:Ir/devices               | 1
'

bench="$build/bench/rykdbg_bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRYKDBG_BUILD_BENCH=ON \
  -DRYKDBG_BUILD_TESTS=OFF -DRYKDBG_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target rykdbg_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ -n "${KEEP:-}" ]] && trap - EXIT && echo "kept: $work" >&2

names=$(awk -F'|' 'NF == 4 { for (i = 3; i <= 4; ++i) { split($i, p, ":"); gsub(/ /, "", p[1]); if (p[1] != "1") print p[1] } }' \
  <<<"$ratios" | sort -u)
# Benchmark names hold letters, digits, '_' and '/', none of them special in a filter.
filter=$(sed 's/.*/^&$/' <<<"$names" | paste -sd'|')

echo "== running the benchmarks" >&2
"$bench" --benchmark_filter="$filter" --benchmark_format=json >"$work/run.json"

# Instruction counts, one benchmark at a time.
if $use_valgrind; then
  for name in $(awk -F'|' 'NF == 4 && /:Ir/ { for (i = 3; i <= 4; ++i) if ($i ~ /:Ir/) { split($i, p, ":"); gsub(/ /, "", p[1]); print p[1] } }' \
    <<<"$ratios" | sort -u); do
    echo "== counting instructions: $name" >&2
    safe=${name//\//_}
    LD_BIND_NOW=1 valgrind --tool=callgrind --collect-atstart=no --toggle-collect='Measured*' \
      --toggle-collect='(anonymous namespace)::Measured*' \
      --callgrind-out-file="$work/$safe.callgrind" "$bench" \
      --benchmark_filter="^$name\$" --benchmark_min_time=0.5 \
      --benchmark_format=json >"$work/$safe.json" 2>/dev/null
  done
fi

RATIOS="$ratios" python3 - "$work" "$use_valgrind" <<'PY'
import json, os, sys

work, use_valgrind = sys.argv[1], sys.argv[2] == "true"
rows = [line.split("|") for line in os.environ["RATIOS"].splitlines() if line.count("|") == 3]
run = {b["name"]: b for b in json.load(open(os.path.join(work, "run.json")))["benchmarks"]}

def instructions(name):
    safe = name.replace("/", "_")
    with open(os.path.join(work, safe + ".callgrind")) as f:
        total = next(int(l.split()[1]) for l in f if l.startswith(("summary:", "totals:")))
    bench = {b["name"]: b for b in json.load(open(os.path.join(work, safe + ".json")))["benchmarks"]}[name]
    return total / bench["all_iterations"], bench

def measure(term):
    term = term.strip()
    if term == "1":
        return 1.0
    name, _, what = term.partition(":")
    metric, _, per = what.partition("/")
    if metric == "Ir":
        if not use_valgrind:
            return None
        value, bench = instructions(name)
    else:
        bench = run[name]
        value = float(bench[metric])
    return value / float(bench[per]) if per else value

def meets(value, goal):
    op, _, target = goal.partition(" ")
    target = float(target)
    return {"<=": value <= target, ">=": value >= target, "==": abs(value - target) < 1e-12}[op]

failed = 0
for label, goal, num, den in rows:
    label, goal = label.strip(), goal.strip()
    a, b = measure(num), measure(den)
    if a is None or b is None:
        print(f"{label:48} {'(needs valgrind)':>12}   goal {goal}")
        continue
    value = a / b
    verdict = "" if goal == "-" else ("  ok" if meets(value, goal) else "  MISSED")
    failed += verdict == "  MISSED"
    print(f"{label:48} {value:12.4g}   goal {goal}{verdict}")
sys.exit(1 if failed else 0)
PY
