#!/usr/bin/env bash
# The remembered state of runs that do not end cleanly:
# - a run killed with SIGKILL after adding an album to the shopping list: the next run finds it;
# - runs sent SIGTERM and SIGHUP while idle: each ends by itself, at once, with status 0 and
#   without the exit question, having saved its state.
# Usage: killed_runs.sh PROGRAM KIVTOOL DISC SCRIPTS_DIR
set -u
program=$1
kivtool=$2
disc=$3
scripts=$4
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "killed_runs: $*"
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}
export XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$work/config/orvell" "$work/run"
printf '[KIVENVIRONMENT]\nShowIntro=false\n' >"$work/config/orvell/Orvell.ini"
globals=$work/data/orvell/globals.kiv
cd "$work/run" || exit 1

# --- SIGKILL after a change ---------------------------------------------------------------------
"$program" --headless --disc "$disc" --script "$scripts/add_album.script" >"$work/added.log" 2>&1 &
pid=$!
# The album is written while the program runs: wait for it to reach the file (the script then
# waits for ever), but not for ever.
written=no
for _ in $(seq 1200); do
  if [ -e "$globals" ] && "$kivtool" print "$globals" 2>/dev/null | grep -q '"Shopping List"'; then
    written=yes
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "the run that adds an album ended by itself"
[ "$written" = yes ] || fail "the album added was not written while the program ran"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
"$program" --headless --disc "$disc" --script "$scripts/album_remembered.script" >"$work/remembered.log" 2>&1 ||
  fail "the run after the kill does not find the album on the shopping list"

# --- SIGTERM and SIGHUP ---------------------------------------------------------------------------
# The bit of a signal in /proc/PID/status's SigCgt: set once the program handles it.
catches() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] || return 1
  (( (16#${mask: -8} >> ($2 - 1)) & 1 ))
}
for signal in TERM HUP; do
  number=$(kill -l "$signal")
  "$program" --headless --disc "$disc" >"$work/$signal.log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    catches "$pid" "$number" && break
    kill -0 "$pid" 2>/dev/null || fail "the run for SIG$signal ended by itself"
    sleep 0.1
  done
  catches "$pid" "$number" || fail "the program does not handle SIG$signal"
  # What it saves on the signal is what it holds: the list from the runs before.
  rm -f "$globals"
  kill "-$signal" "$pid"
  ended=no
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || { ended=yes; break; }
    sleep 0.1
  done
  [ "$ended" = yes ] || fail "SIG$signal did not end the program within 30 s (is it asking?)"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "after SIG$signal the program ended with status $status"
  [ -s "$globals" ] || fail "after SIG$signal the remembered state was not saved"
  "$kivtool" print "$globals" | grep -q '"Shopping List"' || fail "after SIG$signal the saved state lost the shopping list"
done
"$program" --headless --disc "$disc" --script "$scripts/album_remembered.script" >"$work/after-signals.log" 2>&1 ||
  fail "the run after the signals does not find the album on the shopping list"
echo "killed_runs: the state survived SIGKILL, SIGTERM and SIGHUP"
