#!/usr/bin/env bash
# Builds the rykdbg tool if needed (build/release) and runs it in the current directory.
#   scripts/rykdbg.sh ARGS...   runs rykdbg ARGS...
#   scripts/rykdbg.sh           lists the built-in design's processors and generates a connect command
# Build output goes to standard error, so standard output holds only the tool's.
# The manual page is built too, so that `cmake --install build/release` finds it.
# JOBS=N bounds the parallel build jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/deps.sh" >&2
build="$root/build/release"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  (cd "$root" && cmake --preset release) >&2
fi
cmake --build "$build" --target rykdbg rykdbg-man -j "${JOBS:-$(nproc)}" >&2
tool="$build/tools/rykdbg"

if [[ $# -gt 0 ]]; then
  exec "$tool" "$@"
fi
echo "\$ rykdbg list"
"$tool" list
echo
echo "\$ rykdbg generate zorlin_0 --cable parallel3"
"$tool" generate zorlin_0 --cable parallel3
