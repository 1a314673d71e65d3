#!/usr/bin/env bash
# Whole-process processor time of mpegdec against the mpg123 command line, on the same 60-second
# Layer II stream, in one run on the same machine. Each program decodes the stream to 16-bit
# stereo PCM in a file, several times; the best user+system time of each is compared.
#
#   bench/media/mpegdec-vs-mpg123.sh [BUILD_DIR]     (default: build)
#
# Exit status 0 when mpegdec takes no more processor time than mpg123, 1 when it takes more,
# 2 when something is missing. mpg123 comes from the Debian package of that name
# (scripts/install-deps.sh installs it).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
mpegdec=$build/mpegdec
runs=${RUNS:-5}

command -v mpg123 >/dev/null || { echo "mpg123 is not installed (scripts/install-deps.sh)" >&2; exit 2; }
[[ -x $mpegdec ]] || { echo "$mpegdec is not built (cmake --build $build --target mpegdec)" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# 60 s of 32 kHz stereo Layer II: the 49-frame compliance stream (1.764 s) 34 times over.
# Layer II frames stand alone, so the copies make one valid stream.
stream=$scratch/sixty.mp2
for _ in $(seq 34); do cat "$here/tests/data/mpeg/l2-fl10.bit"; done >"$stream"

# The best processor time (user and system, of the whole process) of a command over $runs runs,
# in seconds: getrusage of the finished child, to the microsecond.
best_cpu() {
  python3 - "$runs" "$@" <<'PY'
import resource, subprocess, sys
runs, command = int(sys.argv[1]), sys.argv[2:]
best = None
for _ in range(runs):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    if subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit("failed: " + " ".join(command))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = cpu if best is None else min(best, cpu)
print(f"{best:.4f}")
PY
}

ours=$(best_cpu "$mpegdec" "$stream" "$scratch/ours.pcm")
theirs=$(best_cpu mpg123 -q -e s16 -O "$scratch/theirs.pcm" "$stream")
# Both decode the whole stream: the outputs are the same length.
"$mpegdec" "$stream" "$scratch/ours.pcm" 2>/dev/null
mpg123 -q -e s16 -O "$scratch/theirs.pcm" "$stream" 2>/dev/null
theirs_bytes=$(stat -c %s "$scratch/theirs.pcm")
ours_bytes=$(stat -c %s "$scratch/ours.pcm")

printf 'stream: %s bytes, 60 s of Layer II\n' "$(stat -c %s "$stream")"
printf 'mpegdec: %s s of processor time, %s bytes of PCM\n' "$ours" "$ours_bytes"
printf 'mpg123:  %s s of processor time, %s bytes of PCM\n' "$theirs" "$theirs_bytes"
if awk -v a="$ours" -v b="$theirs" 'BEGIN { exit !(a <= b) }'; then
  echo "goal met: mpegdec takes no more processor time than mpg123"
else
  echo "goal missed: mpegdec takes more processor time than mpg123"
  exit 1
fi
