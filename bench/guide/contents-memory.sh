#!/bin/sh
# The program's resident memory and wall time from start to the contents screen and out, on a
# disc: a scripted headless run without the introduction, measured by /usr/bin/time.
#   bench/guide/contents-memory.sh DISC [PROGRAM]   (PROGRAM: build/orvell by default)
# A disc of a synthetic catalogue has no screens of its own; make one that has with the demo
# disc's screens over its data, e.g. for a catalogue disc in BIG:
#   mkdir d && cp -r build/disc/* d/ && rm -r d/data d/media && ln -s BIG/data BIG/media d/
set -eu
disc=${1:?usage: contents-memory.sh DISC [PROGRAM]}
program=${2:-build/orvell}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/orvell"
printf '[KIVENVIRONMENT]\nShowIntro=false\n' > "$work/config/orvell/Orvell.ini"
env LC_TIME=C XDG_RUNTIME_DIR="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  /usr/bin/time -v "$program" --headless --script "$here/to_contents.script" --disc "$disc" 2> "$work/time" ||
  { cat "$work/time" >&2; exit 1; }
grep -E "Elapsed \(wall|Maximum resident" "$work/time"
