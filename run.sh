#!/usr/bin/env bash
# Sets up, builds and runs the program on the bundled demo installation: a
# fresh demo installation for today's month is written into build/demo and
# `pobranie DEMO` starts in its program directory, in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
root=$PWD
demo="$root/build/demo"
"$root/build/src/app/demo_install" "$demo" >/dev/null
cd "$demo/PROGRAM"
exec "$root/build/src/app/pobranie" DEMO
