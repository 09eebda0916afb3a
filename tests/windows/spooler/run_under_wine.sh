#!/bin/sh
# Windows printing checked under Wine: Wine's spooler hands jobs to a CUPS
# scheduler of this script's own (configuration, spool and socket in a temp
# directory, as tests/report/private_cups does; the machine's printing
# service is never touched), whose queues write each job to a file.
#   run_under_wine.sh SPOOLER_CHECK_EXE
# Prints one line per check and "N passed, N failed"; exits non-zero when a
# check failed or the scheduler or Wine could not be started.
set -u
for tool in /usr/sbin/cupsd lpadmin lpstat wine wineboot wineserver; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
exe=$(readlink -f "$1")
root=$(mktemp -d /tmp/spooler-wine.XXXXXX)
chmod 755 "$root"
cupsd_pid=
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  WINEPREFIX="$root/wine" wineserver -k 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT

mkdir -p "$root/spool" "$root/cache" "$root/state" "$root/bin/backend" "$root/tmp" "$root/out"
chmod 1777 "$root/tmp" "$root/out"
ln -s /usr/lib/cups/daemon "$root/bin/daemon"
cat > "$root/bin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && exit 0
out=${DEVICE_URI#capture:}
echo "$4" > "$out.copies"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
BACKEND
chmod 755 "$root/bin/backend/capture"
socket="$root/cups.sock"
cat > "$root/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$root/cups-files.conf" <<CONF
ServerRoot $root
ServerBin $root/bin
RequestRoot $root/spool
TempDir $root/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/error_log
AccessLog $root/access_log
PageLog $root/page_log
User lp
Group lp
SystemGroup root
CONF
/usr/sbin/cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" &
cupsd_pid=$!
for i in $(seq 100); do lpstat -h "$socket" -r >/dev/null 2>&1 && break; sleep 0.1; done
lpadmin -h "$socket" -p biuro -E -v "capture:$root/out/biuro.job" || exit 1
lpadmin -h "$socket" -p magazyn -E -v "capture:$root/out/magazyn.job" || exit 1
lpadmin -h "$socket" -d biuro || exit 1

export CUPS_SERVER="$socket" WINEPREFIX="$root/wine" WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }

passed=0
failed=0
check() {  # NAME CONDITION-EXIT-CODE [DETAIL]
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); echo "PASS $1"; else failed=$((failed + 1)); echo "FAIL $1 ${3:-}"; fi
}
waitfor() {
  for i in $(seq 200); do [ -f "$1" ] && return 0; sleep 0.1; done
  return 1
}
run() { wine "$exe" "$@" 2>/dev/null | tr -d '\r'; }

listing=$(run list)
echo "$listing" | grep -qx "printer: biuro" && echo "$listing" | grep -qx "printer: magazyn"
check "the scheduler's queues are the printers" $? "$listing"
echo "$listing" | grep -qx "default: biuro"
check "its default is the default printer" $? "$listing"

printf 'RAPORT\033E pogrubiony\033F\r\n\214\271\f' > "$root/report.prn"
result=$(POBRANIE_PRINTERS="LPT2=magazyn" run raw LPT2 'Z:'"$(echo "$root/report.prn" | tr / '\\')" raw-title)
[ "$result" = ok ] && waitfor "$root/out/magazyn.job" && cmp -s "$root/report.prn" "$root/out/magazyn.job"
check "a raw job on a mapped port arrives byte for byte" $? "$result"

result=$(POBRANIE_PRINTERS= run raw LPT1 'Z:'"$(echo "$root/report.prn" | tr / '\\')" raw-default)
[ "$result" = ok ] && waitfor "$root/out/biuro.job" && cmp -s "$root/report.prn" "$root/out/biuro.job"
check "an unmapped LPT1 goes to the default printer" $? "$result"
rm -f "$root/out/biuro.job" "$root/out/biuro.job.copies"

: > "$root/device.out"
printf 'poprzedni\n' > "$root/device.out"
result=$(POBRANIE_PRINTERS="LPT3=Z:$(echo "$root/device.out" | tr / '\\')" run raw LPT3 'Z:'"$(echo "$root/report.prn" | tr / '\\')" dev)
{ printf 'poprzedni\n'; cat "$root/report.prn"; } | cmp -s - "$root/device.out"
check "a device path takes the bytes after what it held" $? "$result"

result=$(POBRANIE_PRINTERS="LPT3=Z:$(echo "$root/missing.out" | tr / '\\')" run raw LPT3 'Z:'"$(echo "$root/report.prn" | tr / '\\')" dev)
case "$result" in "failed: "*) [ ! -e "$root/missing.out" ] ;; *) false ;; esac
check "a device path that names nothing is refused with a reason" $? "$result"

[ "$(POBRANIE_PRINTERS='LPT3=\\.\NUL' run ready LPT3)" = ready ] &&
  [ "$(POBRANIE_PRINTERS='LPT3=\\.\NUL' run raw LPT3 'Z:'"$(echo "$root/report.prn" | tr / '\\')" dev)" = ok ]
check "a device name (NUL) takes the job" $?

[ "$(POBRANIE_PRINTERS="LPT2=magazyn" run ready LPT2)" = ready ] && [ "$(POBRANIE_PRINTERS="LPT2=nieznana" run ready LPT2)" = "not ready" ]
check "ready only for a printer that opens" $?

result=$(POBRANIE_PRINTERS="LPT2=nieznana" run raw LPT2 'Z:'"$(echo "$root/report.prn" | tr / '\\')" raw-title)
case "$result" in "failed: nieznana: "*) true ;; *) false ;; esac
check "an unknown printer is refused with the system's reason" $? "$result"

# The drawn pages: Wine's PostScript driver makes the job; read back
# through Ghostscript and poppler when they are installed.
result=$(run pages magazyn 2 gdi-title portrait)
[ "$result" = ok ] && waitfor "$root/out/magazyn.job" && head -c 4 "$root/out/magazyn.job" | grep -q '^%!PS' &&
  grep -aqx '%%Title: gdi-title' "$root/out/magazyn.job" && grep -aqx '%%Pages: 2' "$root/out/magazyn.job"
check "pages drawn through GDI arrive as one PostScript job with their title and pages" $? "$result"
[ "$(cat "$root/out/magazyn.job.copies" 2>/dev/null)" = 2 ]
check "the copies reach the scheduler" $?
if command -v ps2pdf >/dev/null && command -v pdftotext >/dev/null; then
  ps2pdf "$root/out/magazyn.job" "$root/gdi.pdf"
  text=$(pdftotext -layout "$root/gdi.pdf" - 2>/dev/null)
  echo "$text" | grep -q 'ZESTAWIENIE POBRAN' && echo "$text" | grep -q 'Zazżółć gęślą jaźń' &&
    echo "$text" | grep -q 'STRONA DRUGA'
  check "the drawn text reads back, Polish letters included" $? "$text"
  # Every word starts on its cell: 18 pt margin, 7.2 pt cells at 10 cpi,
  # 72/17 pt at 17 cpi.
  words=$(pdftotext -f 1 -l 1 -bbox "$root/gdi.pdf" - 2>/dev/null | sed -n 's/.*xMin="\([0-9.]*\)".*>\(.*\)<\/word>/\2 \1/p')
  echo "$words" | awk '
    BEGIN { want["ZESTAWIENIE"] = 18; want["POBRAN"] = 18 + 12 * 7.2; want["Konto"] = 18; want["1234"] = 18 + 6 * 7.2;
            want["suma"] = 18 + 12 * 7.2; want["56,78"] = 18 + 17 * 7.2; want["DROBNY"] = 18;
            want["DRUK"] = 18 + 7 * 72 / 17; want["CPI"] = 18 + 15 * 72 / 17 }
    $1 in want { d = $2 - want[$1]; if (d < -0.5 || d > 0.5) bad = bad " " $1 "@" $2; seen++ }
    END { if (bad != "" || seen != 9) { print "off the grid:" bad " (" seen " seen)"; exit 1 } }'
  check "each word starts on its cell" $? "$words"
else
  echo "SKIP the drawn text (no ps2pdf or pdftotext)"
fi
rm -f "$root/out/magazyn.job" "$root/out/magazyn.job.copies"
result=$(run pages magazyn 1 wide landscape)
[ "$result" = ok ] && waitfor "$root/out/magazyn.job" && grep -aqx '%%Orientation: Landscape' "$root/out/magazyn.job"
check "a landscape document is printed landscape" $? "$result"
result=$(run pages nieznana 1 none portrait)
case "$result" in "failed: nieznana: "*) true ;; *) false ;; esac
check "pages for an unknown printer are refused with a reason" $? "$result"

# Fonts: an installed monospaced family with a file for each style; a
# proportional or unknown one falls back to DejaVu Sans Mono. The fonts are
# those of a directory of the test's own (Wine's Fonts folder has neither).
mkdir -p "$root/fonts"
cp /usr/share/fonts/truetype/liberation/LiberationMono-*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf \
  "$root/fonts/" 2>/dev/null
export POBRANIE_FONT_DIR="Z:$root/fonts"
faces=$(run fonts "Liberation Mono")
[ "$(echo "$faces" | sed -n 's/^family: //p')" = "Liberation Mono" ] &&
  [ "$(echo "$faces" | sed -n 's/^file: .*[\\/]//p' | tr '\n' ' ')" = \
    "LiberationMono-Regular.ttf LiberationMono-Bold.ttf LiberationMono-Italic.ttf LiberationMono-BoldItalic.ttf " ]
check "a monospaced family has its four faces" $? "$faces"
for name in "DejaVu Sans" "Nieznana"; do
  faces=$(run fonts "$name")
  [ "$(echo "$faces" | sed -n 's/^family: //p')" = "DejaVu Sans Mono" ] &&
    [ "$(echo "$faces" | sed -n 's/^file: .*[\\/]//p' | tr '\n' ' ')" = \
      "DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf DejaVuSansMono-Oblique.ttf DejaVuSansMono-BoldOblique.ttf " ]
  check "$name falls back to DejaVu Sans Mono" $? "$faces"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
