#!/usr/bin/env bash
# Builds and runs the whole test suite.
#   scripts/test.sh            developer build (warnings as errors) and ctest
#   scripts/test.sh --all      also the dialog's tests in headless Chromium, the suite under
#                              AddressSanitizer + UBSan, and the fuzzers
#   scripts/test.sh --windows  the Windows build (mingw-w64) and its tests under Wine;
#                              with --all, after the Linux suites
# With CI=true, --all is the default. JOBS=N bounds the parallel build and test
# jobs (default: every core). The last line sums up every suite run:
#   tests: N passed, F failed, K skipped
set -euo pipefail
cd "$(dirname "$0")/.."

all=false
windows=false
[[ "${CI:-}" == "true" ]] && all=true
for option in "$@"; do
  case $option in
    --all) all=true ;;
    --windows) windows=true ;;
    *) echo "usage: scripts/test.sh [--all] [--windows]" >&2; exit 2 ;;
  esac
done
linux=true
$windows && ! $all && linux=false

deps=()
$all && deps+=(--fuzz --ui)
$windows && deps+=(--windows)
scripts/deps.sh "${deps[@]}"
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

if $linux; then run_preset dev "-DRYKDBG_BROWSER_TESTS=${browser}"; fi
if $all; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 run_preset sanitize
  if [[ -x fuzz/run-fuzzers.sh ]] && command -v clang++ >/dev/null; then
    echo "== fuzz" >&2
    fuzz/run-fuzzers.sh
  fi
fi

if $windows; then
  # Wine's first start sets its prefix up (slow); one server then serves the run.
  wine_run=build/windows/wine-run.sh
  cmake --preset windows >/dev/null
  "$wine_run" --start
  trap 'rm -f "$log"; "$wine_run" --stop >/dev/null 2>&1 || true' EXIT
  run_preset windows
fi

summary_line
