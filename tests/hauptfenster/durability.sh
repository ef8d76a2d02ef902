#!/usr/bin/env bash
# What the window asks of the disk when it stores a list, and whether a power cut right after it
# shows the result keeps what it showed.
#   durability.sh order BIN     one calculation, clear, undo and export traced (strace): each
#                               file written and synced under its temporary name, renamed into
#                               place, its folder synced, and only then the result shown
#   durability.sh powercut BIN  as root, on a loop device with ext4 (and xfs and btrfs where
#                               they can be made): the disk copied the moment the window shows
#                               the number holds it; ends with 77 (skipped) where no loop device
#                               can be made
set -euo pipefail
mode=$1
BIN=$(cd "$2" && pwd)
HELPER=$BIN/lok_durabilityhelper
WORK=$(mktemp -d)
MOUNTS=()
LOOPS=()
cleanup() {
    local m l
    for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null || true; done
    for l in "${LOOPS[@]}"; do losetup -d "$l" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen LANG=de_DE.UTF-8
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

order() {
    command -v strace >/dev/null || fail "strace is not installed (./test.sh installs it)"
    mkdir "$WORK/Liste"
    printf '218 001-6\r\n642 582-1\r\n' >"$WORK/Liste/Statistik.log"
    # LeakSanitizer cannot run under ptrace: the sanitizer build is traced without it.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -y -qq -e signal=none -o "$WORK/trace" \
            -e trace=fsync,fdatasync,rename,renameat,renameat2,linkat,write \
            "$HELPER" trace "$WORK/Liste/Statistik.log" "$WORK/Liste/Export.txt" >/dev/null ||
        fail "the window showed a box"
    python3 - "$WORK/trace" "$WORK/Liste" <<'PY'
import re, sys
trace, folder = sys.argv[1], sys.argv[2]
steps = {"Berechnen": "Statistik.log", "Leeren": "Statistik.log",
         "Rueckgaengig": "Statistik.log", "Exportieren": "Export.txt"}
calls, failures, pending = [], [], {}
for line in open(trace, encoding="utf-8", errors="replace"):
    # A call another thread interrupted comes in two lines: "<unfinished ...>", then "resumed".
    pid = line.split(None, 1)[0]
    if line.rstrip().endswith("<unfinished ...>"):
        pending[pid] = line.rstrip()[: -len("<unfinished ...>")]
        continue
    resumed = re.match(r'\d+\s+<\.\.\. \w+ resumed>(.*)', line)
    if resumed:
        line = pending.pop(pid, "") + resumed.group(1)
    shown = re.search(r'write\(1<[^>]*>, "shown (\w+)\\n"', line)
    if shown:
        calls.append(("shown", shown.group(1)))
        continue
    call = re.match(r'\d+\s+(\w+)\((.*)\)\s+= (-?\d+)', line)
    if call and call.group(3) == "0":
        calls.append((call.group(1), call.group(2).strip()))
start = 0
for index, (name, args) in enumerate(calls):
    if name != "shown":
        continue
    step, target = args, steps[args]
    segment = calls[start:index]
    start = index + 1
    # The last call that gave the file its name: a rename over it, or an exclusive rename or hard
    # link for a new one.
    placed = [i for i, (n, a) in enumerate(segment)
              if n in ("rename", "renameat", "renameat2", "linkat")
              and re.search(r'"%s"' % re.escape(target), a.split(",", 2)[-1])]
    if not placed:
        failures.append("%s: the file was never renamed into place" % step)
        continue
    at = placed[-1]
    before = len(failures)
    temporary = re.compile(r'fsync\(\d+<%s/\.%s\.lok-\w{6}\.tmp>' % (re.escape(folder), re.escape(target)))
    if not any(n == "fsync" and temporary.match("fsync(" + a) for n, a in segment[:at]):
        failures.append("%s: the temporary file was not synced before the rename" % step)
    if not any(n == "fsync" and a == "%d<%s>" % (int(a.split("<")[0]), folder)
               for n, a in segment[at + 1:] if "<" in a):
        failures.append("%s: the folder was not synced between the rename and the result" % step)
    if len(failures) == before:
        print("%s: synced, renamed, folder synced, then shown" % step)
if len([c for c in calls if c[0] == "shown"]) != 4:
    failures.append("not every step showed its result: %s" % [c[1] for c in calls if c[0] == "shown"])
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PY
}

# powercut_on FS: the history on a fresh FS on a loop device; one calculation; the image copied
# as soon as the window shows the number, then mounted as a disk after a power cut is.
powercut_on() {
    local fs=$1 image="$WORK/$1.img" copy="$WORK/$1-cut.img" device mnt="$WORK/$1"
    truncate -s 320M "$image"
    "mkfs.$fs" -q "$image" >/dev/null 2>&1 || fail "mkfs.$fs failed"
    device=$(losetup -f --show "$image")
    LOOPS+=("$device")
    mkdir -p "$mnt"
    mount "$device" "$mnt"
    MOUNTS+=("$mnt")
    mkdir "$mnt/Liste"
    seq -f '%03g 000-0' 100 999 | sed 's/$/\r/' >"$mnt/Liste/Statistik.log"
    sync -f "$mnt/Liste/Statistik.log"
    coproc HELPING { "$HELPER" calculate "$mnt/Liste/Statistik.log"; }
    local line=
    read -r -t 60 line <&"${HELPING[0]}" || true
    [ "$line" = "shown Berechnen" ] || fail "$fs: the window did not show its result ($line)"
    # The power cut: the disk as it is at this moment.
    cp --sparse=always "$image" "$copy"
    exec {HELPING[1]}>&-
    wait "$HELPING_PID" || fail "$fs: the window showed a box"
    umount "$mnt"
    losetup -d "$device"
    device=$(losetup -f --show "$copy")
    LOOPS+=("$device")
    mount "$device" "$mnt"
    # The list as the window showed it: rewritten in order with the new number, not the old file
    # with the number appended.
    { seq -f '%03g 000-0' 100 999; echo '103 245-7'; } | LC_ALL=C sort | sed 's/$/\r/' >"$WORK/expected"
    cmp -s "$WORK/expected" "$mnt/Liste/Statistik.log" ||
        fail "$fs: after a power cut the disk holds not the list shown but $(wc -l <"$mnt/Liste/Statistik.log") lines, $(grep -c '^103 245-7' "$mnt/Liste/Statistik.log") of them 103 245-7, in another order"
    umount "$mnt"
    losetup -d "$device"
    rm -f "$image" "$copy"
    echo "$fs: the number shown is on the disk after a power cut"
}

powercut() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "Skipped: loop devices need root"
        exit 77
    fi
    local probe
    truncate -s 1M "$WORK/probe.img"
    if ! probe=$(losetup -f --show "$WORK/probe.img" 2>&1); then
        echo "Skipped: no loop device can be made here ($probe)"
        exit 77
    fi
    losetup -d "$probe"
    local fs
    for fs in ext4 xfs btrfs; do
        if command -v "mkfs.$fs" >/dev/null && grep -qw "$fs" /proc/filesystems; then
            powercut_on "$fs"
        else
            echo "$fs: not tried (no mkfs.$fs, or the kernel has no $fs)"
        fi
    done
}

"$mode"
