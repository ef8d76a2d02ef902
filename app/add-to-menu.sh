#!/bin/sh
# Adds Loknumerator to the desktop's menu, with the paths of the folder this script lies in:
#   add-to-menu.sh               the entry in ~/.local/share/applications
#   add-to-menu.sh --write FILE  the entry written to FILE
# The folder's path is quoted and escaped as desktop entries require, whatever it holds (blanks,
# &, %, $, quotes, backslashes); the entry is written under a temporary name, checked and then
# moved into place, so the menu never sees a partial or broken one.
set -eu
dir=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --write ]; then
    entry=$2
else
    # A relative XDG_DATA_HOME names no folder: the default one is taken instead.
    data=${XDG_DATA_HOME:-}
    case $data in
    /*) ;;
    *) data=$HOME/.local/share ;;
    esac
    apps="$data/applications"
    mkdir -p "$apps"
    entry="$apps/loknumerator.desktop"
fi
case $dir in
*'
'*)
    echo "add-to-menu.sh: a folder whose name holds a line break cannot go into a menu entry: $dir" >&2
    exit 1
    ;;
esac

# A string value: backslashes doubled.
string_value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
# An argument of Exec, in double quotes: \ " ` $ escaped by a backslash, then the string value's
# own escaping (each backslash doubled), and % doubled, as it would start a field code.
exec_argument() { printf '"%s"' "$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"; }

# The command of Exec. GLib's launcher (GNOME's menus) looks for the program before it undoes a
# %%, so a folder whose path holds % is started through sh, the program's path its argument, which
# KDE's and GLib's launchers both read.
exec_command() {
    case $1 in
    *%*) printf 'sh -c %s %s' "$(exec_argument 'exec "$0"')" "$(exec_argument "$1")" ;;
    *) exec_argument "$1" ;;
    esac
}

[ -x "$dir/loknumerator" ] || {
    echo "add-to-menu.sh: there is no program $dir/loknumerator; nothing was added" >&2
    exit 1
}

# Written and checked in a folder of its own (the checker wants the name to end in .desktop),
# then copied beside the entry under a hidden name and renamed over it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
while IFS= read -r line; do
    case $line in
    Exec=*) printf 'Exec=%s\n' "$(exec_command "$dir/loknumerator")" ;;
    Path=*) printf 'Path=%s\n' "$(string_value "$dir")" ;;
    Icon=*) printf 'Icon=%s\n' "$(string_value "$dir/loknumerator.png")" ;;
    *) printf '%s\n' "$line" ;;
    esac
done <"$dir/loknumerator.desktop.in" >"$work/loknumerator.desktop"
if command -v desktop-file-validate >/dev/null 2>&1 &&
    ! desktop-file-validate "$work/loknumerator.desktop" >&2; then
    echo "add-to-menu.sh: the entry for $dir is not valid; nothing was added" >&2
    exit 1
fi
tmp=$(mktemp "$(dirname "$entry")/.loknumerator.desktop.XXXXXX")
trap 'rm -rf "$work" "$tmp"' EXIT
cat "$work/loknumerator.desktop" >"$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$entry"
[ "${1:-}" = --write ] || echo "Added to the menu: $entry"
