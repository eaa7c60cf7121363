#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any are missing.
# Usage: scripts/deps.sh [--fuzz] [--bench] [--ui] [--windows]
#   Always: the build tools and libraries, and openocd, which the JTAG chain
#   detection tests run against the chain simulator.
#   --fuzz adds clang and its fuzzing runtime; --bench adds valgrind, which
#   bench/ratios.sh counts instructions with, and simdjson, which the design
#   load is measured beside; --ui adds Chromium, ChromeDriver
#   and Selenium for the dialog's browser tests, and axe-core from npm, which
#   they check each state of the page with (into RYKDBG_NPM_CACHE, by default
#   ~/.cache/rykdbg/npm, outside the work tree); --windows adds the mingw-w64
#   cross compiler, GoogleTest's sources to cross-build and Wine to run the
#   Windows build's tests.
set -euo pipefail

packages=(cmake ninja-build g++ make pkg-config libboost-dev libgtest-dev libgmock-dev
          libbenchmark-dev nlohmann-json3-dev libcli11-dev libcpp-httplib-dev python3-jsonschema help2man groff-base openocd)
for option in "$@"; do
  case $option in
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    --bench) packages+=(valgrind libsimdjson-dev) ;;
    --ui) packages+=(chromium chromium-driver python3-selenium)
          command -v npm >/dev/null || packages+=(npm)
          ui=1 ;;
    --windows) packages+=(g++-mingw-w64-x86-64-posix googletest wine64) ;;
  esac
done

# axe-core for the browser tests, once the packages are there.
install_axe() {
  [[ -n ${ui:-} ]] || return 0
  local cache=${RYKDBG_NPM_CACHE:-$HOME/.cache/rykdbg/npm}
  [[ -f $cache/node_modules/axe-core/axe.min.js ]] && return 0
  mkdir -p "$cache"
  npm install --prefix "$cache" --no-save --no-audit --no-fund --loglevel=error axe-core@4.14.1 >&2
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  install_axe
  exit 0
fi

echo "Installing missing packages: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
install_axe
