#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them and prints one line per ratio
# of bench/ratios.txt with its goal; exits 1 when a goal is missed.
#   bench/ratios.sh                times, counters and instructions
#   bench/ratios.sh --no-valgrind  without the instruction counts
# JOBS=N bounds the build's parallelism (default 8); BUILD_DIR the build folder;
# RUNS=N the times each benchmark runs, each time in a pass of its own over
# all of them (default 5). A ratio is taken in each run and the median shown,
# with the range of the runs; a goal that ends in "every" must hold in every
# run, any other for the median. Instruction counts come from one run.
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

exec python3 - "$build/bench/rykdbg_bench" "$root/bench/ratios.txt" "$use_valgrind" "${RUNS:-5}" <<'PY'
import json, os, statistics, subprocess, sys, tempfile

bench, table, use_valgrind, runs = sys.argv[1], sys.argv[2], sys.argv[3] == "true", int(sys.argv[4])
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
    found = {}
    for b in json.loads(output)["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            found.setdefault(b["name"], []).append(b)
    return found

print(f"== running the benchmarks, {runs} times", file=sys.stderr)
# Each run is a pass of its own over every benchmark, so that run i of one
# benchmark and run i of another meet the machine in much the same state.
results = {}
for _ in range(runs):
    for name, found in run(names).items():
        results.setdefault(name, []).extend(found)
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
        instructions[name] = (total / counts[name][0]["all_iterations"], counts[name][0])

def measure(term):
    """The term's value in each run (one for instructions), or None."""
    parsed = parse(term)
    if parsed is None:
        return [1.0]
    name, metric, per = parsed
    if metric == "Ir":
        if name not in instructions:
            return None
        value, bench_result = instructions[name]
        return [value / float(bench_result[per]) if per else value]
    if name not in results:  # a benchmark not built here (simdjson missing)
        return None
    return [float(r[metric]) / (float(r[per]) if per else 1.0) for r in results[name]]

def meets(value, op, target):
    return {"<=": value <= target, ">=": value >= target, "==": abs(value - target) < 1e-12}[op]

missed = 0
for label, goal, numerator, denominator in rows:
    a, b = measure(numerator), measure(denominator)
    if a is None or b is None:
        print(f"{label:48} {'(not run)':>12}   goal {goal}")
        continue
    # Run i of the numerator with run i of the denominator; a single figure
    # (instructions, or 1) goes with each run of the other.
    count = max(len(a), len(b))
    ratios = [a[i % len(a)] / b[i % len(b)] for i in range(count)]
    value = statistics.median(ratios)
    spread = f"  [{min(ratios):.4g}-{max(ratios):.4g}]" if count > 1 and min(ratios) != max(ratios) else ""
    verdict = ""
    if goal != "-":
        op, target, *every = goal.split()
        held = all(meets(r, op, float(target)) for r in ratios) if every else meets(value, op, float(target))
        verdict = "  ok" if held else "  MISSED"
    missed += verdict == "  MISSED"
    print(f"{label:48} {value:12.4g}   goal {goal}{verdict}{spread}")
sys.exit(1 if missed else 0)
PY
