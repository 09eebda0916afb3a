#!/usr/bin/env bash
# Installs what building and testing need (when run as root; otherwise
# prints the apt-get line to run), then configures and builds.
#   scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtest-dev libsqlite3-dev liblua5.4-dev python3 python3-dbfread python3-dbf tmux
          clang-14 libclang-rt-14-dev
          zlib1g-dev libfontconfig-dev fonts-dejavu-core libcups2-dev poppler-utils cups-daemon cups-client
          # The Windows cross build (cmake/mingw-w64.cmake) and Wine to run it.
          g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 ghostscript)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

build=${1:-build}
shift || true
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
