#!/usr/bin/env bash
# A second copy started while the first runs ends at once with status 0.
# Usage: second_copy.sh PROGRAM [ARGUMENTS...]; the arguments go to both copies.
set -u
program=$1
shift
work=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work
"$program" --headless "$@" &
first=$!
for _ in $(seq 100); do
  [ -e "$work/orvell.lock" ] && [ -e "$work/orvell.sock" ] && break
  sleep 0.05
done
start=$(date +%s%N)
timeout 10 "$program" --headless "$@"
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
if [ "$status" -ne 0 ]; then echo "second copy ended with status $status"; exit 1; fi
if ! kill -0 "$first" 2>/dev/null; then echo "the first copy did not keep running"; exit 1; fi
echo "second copy ended with status 0 after ${elapsed_ms} ms"
[ "$elapsed_ms" -lt 5000 ] || { echo "the second copy took too long to end"; exit 1; }
