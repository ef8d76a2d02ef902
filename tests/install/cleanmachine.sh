#!/usr/bin/env bash
# Both programs on a clean Debian 12 as a new user meets them: a minimal root (debootstrap
# --variant=minbase, made once and kept in the cache folder), and two copies of it. In one the
# Debian package is installed with apt, as the README says; in the other only the packages that
# the README lists for the portable folder, and the archive unpacked into the user's home. In
# each, the window starts in this test's X server, computes a number, which lands in the right
# history, and loknummer reads a photo.
# $1 is the folder of the packages (build/dist). Needs root and the network (label network).
source "$(dirname "$0")/../x11/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "Making a Debian root needs root: not tried"; exit 77; }
command -v debootstrap >/dev/null || fail "debootstrap is not installed (./test.sh installs it)"
deb=$(ls "$BIN"/loknumerator_*_amd64.deb)
archive=$(ls "$BIN"/loknumerator-*-linux.tar.gz)
photo="$(dirname "$0")/../support/photos/images/0000-clear.jpg"

# What is mounted into the roots, unmounted again whatever happens; a root whose mounts do not
# go is left alone rather than removed with what is mounted into it.
MOUNTS=()
# unmount_under DIR: whatever runs inside DIR ended (a bus a program started, say), and what is
# mounted under DIR unmounted; fails where a mount stays.
unmount_under() {
    local dir=$1 i pid kept=()
    for pid in /proc/[0-9]*; do
        case $(readlink "$pid/root" 2>/dev/null) in "$dir"/*) kill "${pid#/proc/}" 2>/dev/null || true ;; esac
    done
    for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do
        case ${MOUNTS[i]} in
        "$dir"/*) umount "${MOUNTS[i]}" 2>/dev/null || umount -l "${MOUNTS[i]}" 2>/dev/null || true ;;
        *) kept=("${MOUNTS[i]}" "${kept[@]}") ;;
        esac
    done
    MOUNTS=("${kept[@]}")
    if grep -qF " $dir/" /proc/mounts; then
        echo "still mounted: $(grep -F " $dir/" /proc/mounts)" >&2
        return 1
    fi
}
unmount_all() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    unmount_under "$WORK" || { echo "$WORK kept" >&2; WORK=/nonexistent; }
}
trap 'unmount_all; cleanup' EXIT
bind() {
    mkdir -p "$2"
    mount --bind "$1" "$2"
    MOUNTS+=("$2")
}

# The minimal root, from the mirror this machine uses, made once.
cache="${XDG_CACHE_HOME:-$HOME/.cache}/loknumerator"
base="$cache/debian12-minbase"
mkdir -p "$cache/apt-archives"
mirror=$(awk '$1 == "URIs:" { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
(
    flock 9
    if [ ! -e "$base/.complete" ]; then
        rm -rf "$base"
        echo "Making a minimal Debian 12 in $base (once)"
        debootstrap --variant=minbase bookworm "$base" "$mirror" >"$WORK/debootstrap.log" 2>&1 ||
            { tail -5 "$WORK/debootstrap.log" >&2; exit 1; }
        chroot "$base" useradd -m -u 1000 -s /bin/bash lok
        touch "$base/.complete"
    fi
    # debootstrap leaves the packages it installed in the root's cache: not copied into each root.
    rm -f "$base"/var/cache/apt/archives/*.deb
) 9>"$cache/debian12-minbase.lock" || fail "debootstrap failed"

# drop_root NAME: root NAME gone, so that the roots take the room of one at a time.
drop_root() {
    unmount_under "$WORK/$1" || fail "$1 could not be unmounted"
    rm -rf "${WORK:?}/$1"
}

# new_root NAME: a copy of the minimal root in $WORK/NAME, with /proc, the X server's socket and
# the shared cache of downloaded packages mounted, and the package lists brought up to date.
new_root() {
    local root="$WORK/$1"
    cp -a "$base" "$root"
    cp /etc/resolv.conf "$root/etc/"
    mount -t proc proc "$root/proc"
    MOUNTS+=("$root/proc")
    bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    bind "$cache/apt-archives" "$root/var/cache/apt/archives"
    in_root "$1" apt-get update -qq >"$WORK/$1.log" 2>&1 || fail "apt-get update in $1: $(tail -3 "$WORK/$1.log")"
}
in_root() {
    local root="$WORK/$1"
    shift
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
# as_user NAME COMMAND...: COMMAND as the root's user lok, in its home, on this test's display,
# without a session bus (and none autolaunched).
as_user() {
    local root="$WORK/$1"
    shift
    chroot --userspec=1000:1000 "$root" env -i HOME=/home/lok PATH=/usr/bin:/bin LANG=C.UTF-8 \
        DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS=disabled: sh -c 'cd "$HOME" && exec "$@"' sh "$@"
}

# try_programs NAME WINDOW LOKNUMMER HISTORY: in root NAME, LOKNUMMER reads the photo, and the
# window (the program WINDOW) computes 103 245-7, which its history HISTORY then holds.
try_programs() {
    local name=$1 window=$2 loknummer=$3 history=$4
    cp "$photo" "$WORK/$name/home/lok/Lok.jpg"
    [ "$(as_user "$name" "$loknummer" 103 245)" = "103 245-7" ] || fail "$name: $loknummer 103 245"
    local read
    read=$(as_user "$name" "$loknummer" foto Lok.jpg 2>"$WORK/foto.err") || true
    [ "$read" = "Lok.jpg	283 311-9	sicher" ] || fail "$name: $loknummer foto: $read $(cat "$WORK/foto.err")"
    chroot --userspec=1000:1000 "$WORK/$name" env -i HOME=/home/lok PATH=/usr/bin:/bin \
        LANG=C.UTF-8 DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS=disabled: "$window" >"$WORK/program.log" 2>&1 &
    PIDS+=($!)
    local win
    win=$(wait_window "Loknumerator 1.1.0")
    type_text "$win" 103
    type_text "$win" 245
    xdotool key Return
    wait_for_content "$WORK/$name$history" '103 245-7\r\n'
    kill "${PIDS[-1]}"
    wait "${PIDS[-1]}" 2>/dev/null || true
}

start_x
# apt, unlike apt-get, removes what it downloaded: kept here for the next run. Another run may
# be downloading into the same cache: waited for.
keep=(-o APT::Keep-Downloaded-Packages=true -o DPkg::Lock::Timeout=300)

# The Debian package, installed as the README says, with what it recommends.
new_root package
cp "$deb" "$WORK/package/tmp/"
in_root package apt install -y "${keep[@]}" "/tmp/$(basename "$deb")" >>"$WORK/package.log" 2>&1 ||
    fail "apt install of the package: $(tail -5 "$WORK/package.log")"
try_programs package loknumerator loknummer /home/lok/.local/share/Loknumerator/Statistik.log
drop_root package

# The portable folder, with exactly the packages the README lists for it.
packages=$(readme_packages)
[ -n "$packages" ] || fail "the README lists no packages for the portable folder"
new_root portable
# shellcheck disable=SC2086 # one package a word
in_root portable apt install -y "${keep[@]}" $packages >>"$WORK/portable.log" 2>&1 ||
    fail "apt install $packages: $(tail -5 "$WORK/portable.log")"
as_user portable mkdir -p Programme
as_user portable tar -xzf - -C Programme <"$archive"
folder=/home/lok/Programme/$(basename "$archive" .tar.gz)
try_programs portable "$folder/loknumerator" "$folder/loknummer" "$folder/Statistik.log"
echo "1 passed, 0 failed"
