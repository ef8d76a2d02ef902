#!/bin/sh
# neededpackages.sh FILE... : the Debian packages that the binaries FILE... need at run time, one
# a line, sorted: the packages of the libraries each links directly (as ldd finds them on this
# machine), without those that another one in the list depends on, and without the C and C++
# runtime that every Debian system has. Fails when a library belongs to no package.
set -eu
always="libc6 libgcc-s1 libstdc++6"
work=$(mktemp -d)
: >"$work/packages"
trap 'rm -rf "$work"' EXIT
for file in "$@"; do
    for library in $(objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'); do
        path=$(ldd "$file" | awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }')
        [ -n "$path" ] || { echo "neededpackages.sh: $file: $library not found" >&2; exit 1; }
        echo "$path"
    done
done | sort -u >"$work/paths"
# Each file is registered under one of its names: /lib or /usr/lib, link or target.
while read -r path; do
    printf '%s\n' "$path" "/usr$path" "${path#/usr}" "$(readlink -f "$path")"
done <"$work/paths" | sort -u >"$work/names"
xargs dpkg-query -S <"$work/names" 2>/dev/null | sed 's/^\([^:]*\):[^:]*: /\1 /; s/^\([^ :]*\): /\1 /' \
    >"$work/owners" || true
while read -r path; do
    owner=$(printf '%s\n' "$path" "/usr$path" "${path#/usr}" "$(readlink -f "$path")" |
        while read -r name; do awk -v name="$name" '$2 == name { print $1; exit }' "$work/owners"; done |
        head -n 1)
    [ -n "$owner" ] || { echo "neededpackages.sh: $path is in no package" >&2; exit 1; }
    echo "$owner" >>"$work/packages"
done <"$work/paths"
packages=$(sort -u "$work/packages")
for package in $packages; do
    case " $always " in *" $package "*) continue ;; esac
    implied=no
    for other in $packages; do
        [ "$other" = "$package" ] && continue
        dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' "$other" | tr ',|' '\n\n' |
            sed 's/^ *//; s/[ :(].*//' | grep -qxF "$package" && implied=yes && break
    done
    [ $implied = yes ] || echo "$package"
done
