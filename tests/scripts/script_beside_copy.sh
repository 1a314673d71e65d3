#!/usr/bin/env bash
# A scripted run is a test of its own: with an interactive copy already running it still runs its
# script (and takes its picture) instead of handing over to that copy and reporting success.
# Usage: script_beside_copy.sh PROGRAM SCRIPT [ARGUMENTS...]; the arguments go to both runs.
set -u
program=$1
script=$2
shift 2
work=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data
"$program" --headless "$@" &
first=$!
for _ in $(seq 100); do
  [ -e "$work/orvell.lock" ] && [ -e "$work/orvell.sock" ] && break
  sleep 0.05
done
cd "$work" || exit 1
timeout 60 "$program" --script "$script" "$@"
status=$?
if [ "$status" -ne 0 ]; then echo "the scripted run ended with status $status"; exit 1; fi
if [ ! -s "$work/forms_history.png" ]; then echo "the scripted run did not run its script"; exit 1; fi
if ! kill -0 "$first" 2>/dev/null; then echo "the first copy did not keep running"; exit 1; fi
echo "the scripted run ran beside the running copy"
