#!/usr/bin/env bash
# Builds and runs the whole test suite.
#   scripts/test.sh            developer build (warnings as errors) and ctest
#   scripts/test.sh --all      also the suite under AddressSanitizer + UBSan, and the fuzzers
# With CI=true, --all is the default.
set -euo pipefail
cd "$(dirname "$0")/.."

all=false
[[ "${CI:-}" == "true" || "${1:-}" == "--all" ]] && all=true

if $all; then scripts/deps.sh --fuzz; else scripts/deps.sh; fi

jobs=$(nproc)
passed=0
failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run_preset() {
  local preset=$1
  echo "== ${preset}: configure and build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: test" >&2
  local rc=0
  ctest --preset "$preset" -j "$jobs" | tee "$log" || rc=$?
  # "100% tests passed, 0 tests failed out of 193"
  local summary
  summary=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ -n "$summary" ]]; then
    local f t
    read -r f _ _ _ _ t <<<"$summary"
    failed=$((failed + f))
    passed=$((passed + t - f))
  fi
  [[ $rc -eq 0 ]] || { echo "tests: ${passed} passed, ${failed} failed"; exit "$rc"; }
}

run_preset dev
if $all; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 run_preset sanitize
  if [[ -x fuzz/run-fuzzers.sh ]] && command -v clang++ >/dev/null; then
    echo "== fuzz" >&2
    fuzz/run-fuzzers.sh
  fi
fi

echo "tests: ${passed} passed, ${failed} failed"
