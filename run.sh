#!/usr/bin/env bash
# Sets up, builds and runs the program on the bundled demo installation.
# Until the operator's program exists this shows the maintenance tool at
# work on a small generated table.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
./build/src/app/dbtool create "$demo/KONTRAH.DBF" "NR_KON C 6 0, NAZWA C 30 0, SALDO N 12 2, DATA D, AKTYWNY L"
./build/src/app/dbtool info "$demo/KONTRAH.DBF"
./build/src/app/dbtool dump "$demo/KONTRAH.DBF"
