#!/bin/sh
# The authoring kit at a size: gencatalog, then discbuild --no-media of what it wrote, each under
# /usr/bin/time -v, with the wall and processor time and the peak resident memory of both, then
# where the disc's bytes go (discbuild --report). Not part of the test suite: at the full size
# (the default, 2,500,000 artists and 5,000,000 albums) it takes ten minutes of processor time or
# more, about 9 GB of memory and about 15 GB of disk.
#
#   bench/tools/kit-at-scale.sh [BUILD_DIR [WORK_DIR [ARTISTS ALBUMS]]]
#
# BUILD_DIR holds gencatalog and discbuild (build); WORK_DIR receives WORK_DIR/cat and
# WORK_DIR/disc (a directory under /tmp). Existing ones are replaced.
set -eu
build=${1:-build}
work=${2:-$(mktemp -d /tmp/orvell-kit-XXXXXX)}
artists=${3:-2500000}
albums=${4:-5000000}
for tool in gencatalog discbuild; do
  [ -x "$build/$tool" ] || { echo "kit-at-scale: $build/$tool is not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "kit-at-scale: /usr/bin/time is missing (Debian package: time)" >&2; exit 2; }
mkdir -p "$work"
rm -rf "$work/cat"

measure() {
  # NAME LOG: a table row from /usr/bin/time -v's report.
  awk -v name="$1" -F': ' '
    /Elapsed \(wall clock\)/ { wall = $2 }
    /User time/ { user = $2 }
    /System time/ { sys = $2 }
    /Maximum resident set size/ { rss = $2 }
    END { printf "| %s | %s | %.1f s | %.1f s | %.0f MB |\n", name, wall, user, sys, rss / 1024 }' "$2"
}

echo "kit-at-scale: $artists artists, $albums albums in $work" >&2
/usr/bin/time -v -o "$work/gencatalog.time" "$build/gencatalog" --artists "$artists" --albums "$albums" "$work/cat"
/usr/bin/time -v -o "$work/discbuild.time" "$build/discbuild" --no-media --report "$work/cat" "$work/disc" > "$work/report.txt"
echo "| step | wall | user | system | peak resident |"
echo "|---|---|---|---|---|"
measure "gencatalog --artists $artists --albums $albums" "$work/gencatalog.time"
measure "discbuild --no-media" "$work/discbuild.time"
echo
cat "$work/report.txt"
