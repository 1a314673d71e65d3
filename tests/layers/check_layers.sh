#!/bin/sh
# The libraries form a tree: each folder may include only from itself and the folders below it.
# A folder that reaches up (the shell including a screen, the kit including the guide, the
# framework including the guide, a guide library naming the platform) would bring back a link
# cycle or a second way to the platform, so it fails here with the file and line.
#
# usage: check_layers.sh SOURCE_DIR
set -u
root=${1:?usage: check_layers.sh SOURCE_DIR}
cd "$root" || exit 2

failed=0

# check FOLDER ALLOWED...: every quoted include under FOLDER names one of the allowed prefixes.
check() {
  folder=$1
  shift
  [ -d "$folder" ] || { echo "missing folder $folder"; failed=1; return; }
  pattern=$(printf '%s\n' "$@" | sed 's|/$||; s|.*|&/|' | paste -sd'|' -)
  offending=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$folder" \
    --include='*.h' --include='*.cpp' | grep -vE "#[[:space:]]*include[[:space:]]+\"($pattern)")
  if [ -n "$offending" ]; then
    echo "$folder may include only from: $*"
    echo "$offending"
    failed=1
  fi
}

core=platform/core
framework=framework
check "$core" "$core"
check "$framework" "$framework" "$core"
check discformat discformat "$framework" "$core"
check guide/controls guide/controls discformat "$framework"
check guide/shell guide/shell guide/controls discformat "$framework"
check guide/shopping guide/shopping guide/shell guide/controls discformat "$framework"
check guide/screens guide/screens guide/shopping guide/shell guide/controls discformat "$framework"
check guide/favourites guide/favourites guide/shell guide/controls discformat "$framework"
check guide/search guide/search guide/favourites guide/shell guide/controls discformat "$framework"
check guide/charts guide/charts guide/shell guide/controls discformat "$framework"
check tools tools discformat "$framework" "$core"

# No library asks the linker to rescan its interface: a cycle resolved by rescanning is still a
# cycle. (The property's name is put together so that this script does not match itself.)
property=LINK_INTERFACE_MULTI
property=${property}PLICITY
rescans=$(grep -rn "$property" --include=CMakeLists.txt --include='*.cmake' \
  CMakeLists.txt cmake platform framework discformat guide tools tests bench fuzz disc)
if [ -n "$rescans" ]; then
  echo "a library still asks the linker to rescan:"
  echo "$rescans"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "the libraries form a tree"
exit "$failed"
