#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that every file is where desktops, `man`
# and AppStream look, validates the desktop entry and the metadata, and runs the installed
# program headless on a script, with no --disc, from an empty directory.
# Usage: install_prefix.sh BUILD_DIR SCRIPT
set -u
build=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
problems=0
problem() { echo "install_prefix: $*"; problems=$((problems + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "install_prefix: cmake --install failed"
  exit 1
fi

id=org.orvella.Orvella
expected=(
  bin/orvell bin/discbuild bin/gencatalog bin/kivtool bin/mpegdec
  share/orvell/disc/toc.tbl share/orvell/disc/orvell.tbl share/orvell/disc/data
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/man/man1/orvell.1 share/man/man1/discbuild.1
  share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do
  [ -e "$prefix/$file" ] || problem "missing $file"
done
for program in orvell discbuild gencatalog kivtool mpegdec; do
  [ -x "$prefix/bin/$program" ] || problem "bin/$program is not executable"
done
[ -e "$prefix/share/orvell/disc/.discbuild" ] && problem "the build's marker was installed with the disc"

# Each bitmap is the size its directory names.
for size in 16 32 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -e "$png" ] || continue
  dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dimensions" = "${size}x${size}" ] || problem "$png is $dimensions"
done

desktop=$prefix/share/applications/$id.desktop
if [ -e "$desktop" ]; then
  desktop-file-validate "$desktop" || problem "desktop-file-validate rejects $desktop"
  exec_line=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec_line" ] || problem "the desktop entry runs '$exec_line', which is not installed in bin"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = "$id" ] || problem "the desktop entry names the icon '$icon'"
fi
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if [ -e "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || problem "appstreamcli rejects $metainfo"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    problem "the metadata does not launch $id.desktop"
fi
for page in orvell discbuild; do
  file=$prefix/share/man/man1/$page.1
  [ -e "$file" ] || continue
  MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.warnings"
  [ -s "$work/$page.warnings" ] && { cat "$work/$page.warnings"; problem "man warns about $page.1"; }
  grep -q "SYNOPSIS" "$work/$page.txt" || problem "$page.1 does not format"
done
# The manual page names every option the program's --help prints.
if [ -x "$prefix/bin/orvell" ] && [ -e "$work/orvell.txt" ]; then
  for option in $("$prefix/bin/orvell" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$option" "$work/orvell.txt" || problem "orvell.1 does not describe $option"
  done
fi

# The run: an empty working directory and a private configuration, data and runtime directory.
mkdir -p "$work/run" "$work/config/orvell"
printf '[KIVENVIRONMENT]\nShowIntro=false\n' >"$work/config/orvell/Orvell.ini"
if [ -x "$prefix/bin/orvell" ]; then
  (cd "$work/run" && XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
    "$prefix/bin/orvell" --headless --script "$script") || problem "the installed program's run failed"
fi

[ "$problems" -eq 0 ] || exit 1
echo "install_prefix: installed and ran under $prefix"
