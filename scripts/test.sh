#!/usr/bin/env bash
# Builds and runs the whole test suite.
#   scripts/test.sh            developer build (warnings as errors) and ctest
#   scripts/test.sh --all      also the dialog's tests in headless Chromium, the suite under
#                              AddressSanitizer + UBSan, and the fuzzers
# With CI=true, --all is the default. JOBS=N bounds the parallel build and test
# jobs (default: every core). The last line sums up every suite run:
#   tests: N passed, F failed, K skipped
set -euo pipefail
cd "$(dirname "$0")/.."

all=false
[[ "${CI:-}" == "true" || "${1:-}" == "--all" ]] && all=true

if $all; then scripts/deps.sh --fuzz --ui; else scripts/deps.sh; fi
browser=OFF
$all && browser=ON

jobs=${JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive number, not \"$jobs\"" >&2
  exit 2
fi
passed=0
failed=0
skipped=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
summary_line() { echo "tests: ${passed} passed, ${failed} failed, ${skipped} skipped"; }
run_preset() {
  local preset=$1
  shift
  echo "== ${preset}: configure and build" >&2
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: test" >&2
  local rc=0
  ctest --preset "$preset" -j "$jobs" | tee "$log" || rc=$?
  # ctest counts a skipped test among the passed ones: "100% tests passed, 0 tests
  # failed out of 193", then lists it under "The following tests did not run:".
  local summary not_run
  summary=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  not_run=$(grep -Ec '^[[:space:]]+[0-9]+ - .* \((Skipped|Disabled|Not Run)\)$' "$log" || true)
  if [[ -n "$summary" ]]; then
    local f t
    read -r f _ _ _ _ t <<<"$summary"
    failed=$((failed + f))
    skipped=$((skipped + not_run))
    passed=$((passed + t - f - not_run))
  fi
  [[ $rc -eq 0 ]] || { summary_line; exit "$rc"; }
}

run_preset dev "-DRYKDBG_BROWSER_TESTS=${browser}"
if $all; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 run_preset sanitize
  if [[ -x fuzz/run-fuzzers.sh ]] && command -v clang++ >/dev/null; then
    echo "== fuzz" >&2
    fuzz/run-fuzzers.sh
  fi
fi

summary_line
