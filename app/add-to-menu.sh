#!/bin/sh
# Adds Loknumerator to the desktop's menu, with the paths of the folder this script lies in.
set -eu
dir=$(cd "$(dirname "$0")" && pwd)
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed "s|@DIR@|$dir|g" "$dir/loknumerator.desktop.in" >"$apps/loknumerator.desktop"
echo "Added to the menu: $apps/loknumerator.desktop"
