#!/usr/bin/env bash
# loknummer check over a history of 1,000,000 numbers (CR LF, as the program writes it), beside
# python-stdnum's Luhn check (Debian's python3-stdnum, for /usr/bin/python3) of every line in one Python process and LC_ALL=C grep -c . on the
# same file, in one run: wall time (best of 5) and peak memory.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/Statistik.log"
"$bin/loknummer" solve "??? ???-?" | sed 's/$/\r/' >"$file"
lines=$(wc -l <"$file")

# best WALL_SECONDS PEAK_KIB of five runs of a command: the wall time from bash's clock (finer
# than time's hundredths), the peak resident size from GNU time.
best() {
    local wall=999 peak=0 start w m
    for _ in 1 2 3 4 5; do
        start=$EPOCHREALTIME
        /usr/bin/time -o "$work/time" -f "%M" "$@" >/dev/null 2>&1 || true
        w=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
        m=$(tail -n 1 "$work/time")
        if awk -v a="$w" -v b="$wall" 'BEGIN { exit !(a < b) }'; then wall=$w; fi
        ((m > peak)) && peak=$m
    done
    echo "$wall $peak"
}

read -r ours ours_kib < <(best "$bin/loknummer" check "$file")
read -r python python_kib < <(best /usr/bin/python3 -c '
import sys
from stdnum import luhn
valid = 0
with open(sys.argv[1], encoding="utf-8") as f:
    for line in f:
        digits = "".join(c for c in line if c.isdigit())
        valid += bool(digits) and luhn.is_valid(digits)
print(valid)
' "$file")
read -r grep grep_kib < <(best env LC_ALL=C grep -c . "$file")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
echo "loknummer check, $lines lines ($(du -h "$file" | cut -f1)), best of 5:"
printf '  %-28s %6s s  %7s KiB peak\n' "loknummer check" "$ours" "$ours_kib" \
    "python-stdnum luhn.is_valid" "$python" "$python_kib" "LC_ALL=C grep -c ." "$grep" "$grep_kib"
echo "  python-stdnum / loknummer: $(ratio "$python" "$ours") (goal at least 50)"
echo "  loknummer / grep:          $(ratio "$ours" "$grep") (goal at most 10)"
echo "  loknummer peak memory:     $ours_kib KiB (goal under 10240)"

# Inputs that have no line a number could be: a 256 MB file of NUL bytes (one line), a 100 MB
# line of digits, 10 MB of CR alone. Peak memory stays under 16 MB for any of them.
truncate -s 256M "$work/nul"
head -c 100000000 /dev/zero | tr '\0' '1' >"$work/digits"
head -c 10000000 /dev/zero | tr '\0' '\r' >"$work/cr"
echo "loknummer check of inputs without a number, best of 5:"
for input in nul digits cr; do
    read -r wall kib < <(best "$bin/loknummer" check -f "$work/$input")
    printf '  %-28s %6s s  %7s KiB peak (goal under 16384)\n' "$input ($(du -h --apparent-size "$work/$input" | cut -f1))" "$wall" "$kib"
done
