#!/bin/sh
# Runs a command beside a private CUPS scheduler: its own configuration, spool and socket in a
# new temporary directory, one queue "orvell-test" (the default) whose device writes each job's
# document to $ORVELL_TEST_CUPS_OUT, and CUPS_SERVER pointing at it. Works as root or not.
# Exits 77 (a skipped test) only when the scheduler cannot start on this machine.
#   with_cupsd.sh COMMAND [ARGUMENTS...]
set -u
cupsd=/usr/sbin/cupsd
[ -x "$cupsd" ] || { echo "skipped: no $cupsd (install cups-daemon)"; exit 77; }
command -v lpadmin >/dev/null || { echo "skipped: no lpadmin (install cups-client)"; exit 77; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/orvell-cups.XXXXXX") || exit 1
chmod 755 "$dir"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM

mkdir -p "$dir/root" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/bin/backend" "$dir/bin/filter"
chmod 777 "$dir/out"
# The scheduler starts its helpers through its own daemon directory.
ln -s /usr/lib/cups/daemon "$dir/bin/daemon"
cat > "$dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture to a file"'; exit 0; fi
out="${DEVICE_URI#capture:}"
if [ -n "${6:-}" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
BACKEND
# Run as root, the scheduler runs a backend as root only when others cannot read it.
chmod 700 "$dir/bin/backend/capture"

cat > "$dir/root/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
Browsing No
DefaultAuthType None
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
cat > "$dir/root/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
DataDir /usr/share/cups
ServerBin $dir/bin
CONF

"$cupsd" -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" >"$dir/log/stdout" 2>&1 &
pid=$!
export CUPS_SERVER="$dir/cups.sock"
i=0
until [ -S "$dir/cups.sock" ] && lpstat -r >/dev/null 2>&1; do
  i=$((i + 1))
  if [ $i -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "skipped: cupsd could not start here:"
    cat "$dir/log/stdout" "$dir/log/error_log" 2>/dev/null | tail -20
    exit 77
  fi
  sleep 0.1
done

export ORVELL_TEST_CUPS_OUT="$dir/out/job.pdf"
export ORVELL_TEST_CUPS_QUEUE=orvell-test
lpadmin -p orvell-test -v "capture:$ORVELL_TEST_CUPS_OUT" -E 2>/dev/null || { echo "cannot add the test queue"; exit 1; }
lpadmin -d orvell-test || exit 1

"$@"
status=$?
if [ $status -ne 0 ] && [ $status -ne 77 ]; then
  echo "--- the scheduler's log:"
  tail -30 "$dir/log/error_log" 2>/dev/null
fi
exit $status
