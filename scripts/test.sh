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
run_preset() {
  local preset=$1
  echo "== ${preset}: configure and build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: test" >&2
  ctest --preset "$preset" -j "$jobs"
}

run_preset dev
if $all; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 run_preset sanitize
  if [[ -x fuzz/run-fuzzers.sh ]] && command -v clang++ >/dev/null; then
    echo "== fuzz" >&2
    fuzz/run-fuzzers.sh
  fi
fi
