#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them once and prints one line per
# ratio of bench/ratios.txt with its goal; exits 1 when a goal is missed.
#   bench/ratios.sh                times, counters and instructions
#   bench/ratios.sh --no-valgrind  without the instruction counts
# JOBS=N bounds the build's parallelism (default 8); BUILD_DIR the build folder.
#
# Instructions ("Ir") are counted by callgrind in the functions whose names
# begin with "Measured" (at namespace scope or in an unnamed namespace; no other
# function's name may contain "::Measured") and divided by the benchmark's
# "all_iterations" counter: a benchmark with an instruction row calls its
# measured steps through such functions and reports its iterations with
# ReportAllIterations (bench/AllIterations.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench}
jobs=${JOBS:-8}
use_valgrind=true
[[ "${1:-}" == "--no-valgrind" ]] && use_valgrind=false
if $use_valgrind; then "$root/scripts/deps.sh" --bench; else "$root/scripts/deps.sh"; fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRYKDBG_BUILD_BENCH=ON \
  -DRYKDBG_BUILD_TESTS=OFF -DRYKDBG_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target rykdbg_bench >/dev/null

exec python3 - "$build/bench/rykdbg_bench" "$root/bench/ratios.txt" "$use_valgrind" <<'PY'
import json, os, subprocess, sys, tempfile

bench, table, use_valgrind = sys.argv[1], sys.argv[2], sys.argv[3] == "true"
rows = [[field.strip() for field in line.split("|")]
        for line in open(table) if not line.startswith("#") and line.count("|") == 3]

def parse(term):
    # "BENCHMARK:MEASURE[/COUNTER]" or "1"
    if term == "1":
        return None
    name, _, what = term.partition(":")
    metric, _, per = what.partition("/")
    return name, metric, per

terms = [parse(t) for row in rows for t in row[2:] if parse(t)]
names = sorted({t[0] for t in terms})
counted = sorted({t[0] for t in terms if t[1] == "Ir"}) if use_valgrind else []

def run(names, prefix=(), extra=()):
    # Benchmark names hold letters, digits, '_' and '/', none special in a filter.
    command = [*prefix, bench, "--benchmark_filter=" + "|".join(f"^{n}$" for n in names),
               "--benchmark_format=json", *extra]
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(output)["benchmarks"]}

print("== running the benchmarks", file=sys.stderr)
results = run(names)
instructions = {}
with tempfile.TemporaryDirectory() as work:
    for name in counted:
        print(f"== counting instructions: {name}", file=sys.stderr)
        out = os.path.join(work, "callgrind.out")
        counts = run([name], ["env", "LD_BIND_NOW=1", "valgrind", "--tool=callgrind", "--collect-atstart=no",
                              "--toggle-collect=Measured*", "--toggle-collect=(anonymous namespace)::Measured*",
                              f"--callgrind-out-file={out}"], ["--benchmark_min_time=0.5"])
        with open(out) as f:
            total = next(int(l.split()[1]) for l in f if l.startswith(("summary:", "totals:")))
        instructions[name] = (total / counts[name]["all_iterations"], counts[name])

def measure(term):
    parsed = parse(term)
    if parsed is None:
        return 1.0
    name, metric, per = parsed
    if metric == "Ir":
        if name not in instructions:
            return None
        value, bench_result = instructions[name]
    else:
        if name not in results:  # a benchmark not built here (simdjson missing)
            return None
        bench_result = results[name]
        value = float(bench_result[metric])
    return value / float(bench_result[per]) if per else value

def meets(value, goal):
    op, target = goal.split()
    return {"<=": value <= float(target), ">=": value >= float(target),
            "==": abs(value - float(target)) < 1e-12}[op]

missed = 0
for label, goal, numerator, denominator in rows:
    a, b = measure(numerator), measure(denominator)
    if a is None or b is None:
        print(f"{label:48} {'(not run)':>12}   goal {goal}")
        continue
    value = a / b
    verdict = "" if goal == "-" else ("  ok" if meets(value, goal) else "  MISSED")
    missed += verdict == "  MISSED"
    print(f"{label:48} {value:12.4g}   goal {goal}{verdict}")
sys.exit(1 if missed else 0)
PY
