#!/usr/bin/env bash
# The demo month posted by the Windows pobranie.exe under Wine and by the
# Linux build, each on a fresh demo installation made by its own
# demo_install: every file of the ledger and of the program directory must
# come out byte for byte the same. Twice: unattended (--batch), and by an
# operator's key script in headless mode, whose screens must be the same
# too.
#   tests/windows/demo_month.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)
work=$(mktemp -d)
# KEEP_WORK=1 keeps the runs to look at.
if [ -n "${KEEP_WORK:-}" ]; then echo "work: $work"; else trap 'rm -rf "$work"' EXIT; fi
export POBRANIE_NOW=2026-05-14T10:30 WINEDEBUG=-all

"$linux/src/app/demo_install" "$work/linux" --date 2026-05-14 >/dev/null
wine "$win/src/app/demo_install.exe" "Z:$work/windows" --date 2026-05-14 >/dev/null
diff -r "$work/linux" "$work/windows" >/dev/null || { echo "demo installations differ" >&2; diff -rq "$work/linux" "$work/windows" >&2; exit 1; }

linux_status=0 windows_status=0
"$linux/src/app/pobranie" --batch --period 2026-05 --report "$work/linux.txt" --dir "$work/linux/PROGRAM" DEMO \
  2>"$work/linux.log" || linux_status=$?
wine "$win/src/app/pobranie.exe" --batch --period 2026-05 --report "Z:$work/windows.txt" --dir "Z:$work/windows/PROGRAM" DEMO \
  2>"$work/windows.log" || windows_status=$?
echo "exit status: Linux $linux_status, Windows $windows_status"
[ "$linux_status" = "$windows_status" ] || { tail -20 "$work/windows.log" >&2; exit 1; }

# The month's journal must have something in it, or the comparison proves nothing.
[ "$(stat -c %s "$work/linux/LEDGO/DKR_05.DBF")" -gt 2000 ] || { echo "the Linux run posted nothing" >&2; exit 1; }
if ! diff -r "$work/linux" "$work/windows"; then
  echo "the ledgers differ" >&2
  exit 1
fi
diff "$work/linux.txt" <(tr -d '\r' < "$work/windows.txt") || { echo "the run reports differ" >&2; exit 1; }
echo "demo month, unattended: Linux and Windows ledgers are the same"

# The operator's run: the purchases only, as the README's example does.
for side in linux windows; do rm -rf "${work:?}/$side"; done
"$linux/src/app/demo_install" "$work/linux" --date 2026-05-14 >/dev/null
wine "$win/src/app/demo_install.exe" "Z:$work/windows" --date 2026-05-14 >/dev/null
printf '{Enter}{Enter}{Enter}{Enter}{Enter}NT{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}NNNNNNNNNNNNNNNNN{Enter}{Enter}' \
  >"$work/keys"
linux_status=0 windows_status=0
"$linux/src/app/pobranie" --keys "$work/keys" --frames "$work/linux.frames" --dir "$work/linux/PROGRAM" DEMO \
  2>"$work/linux.log" || linux_status=$?
wine "$win/src/app/pobranie.exe" --keys "Z:$work/keys" --frames "Z:$work/windows.frames" --dir "Z:$work/windows/PROGRAM" \
  DEMO 2>"$work/windows.log" || windows_status=$?
echo "exit status: Linux $linux_status, Windows $windows_status"
[ "$linux_status" = 0 ] && [ "$windows_status" = 0 ] || { tail -20 "$work/windows.log" >&2; exit 1; }
[ "$(grep -c -- '--- frame' "$work/linux.frames")" -gt 10 ] || { echo "the Linux run showed too few screens" >&2; exit 1; }
diff "$work/linux.frames" <(tr -d '\r' < "$work/windows.frames") >&2 || { echo "the screens differ" >&2; exit 1; }
diff -r "$work/linux" "$work/windows" || { echo "the ledgers differ" >&2; exit 1; }
echo "demo month, operator's key script: Linux and Windows screens and ledgers are the same"
