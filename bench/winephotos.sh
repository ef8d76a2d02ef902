#!/usr/bin/env bash
# The photo set of bench_photo read once by "loknummer foto" on Linux and once by the Windows
# build's loknummer.exe under Wine, each on one core (taskset -c 0): the numbers read and the
# wrong sure numbers by level, the photos read differently, and the time per photo (Wine's start,
# about a second, included).
#   winephotos.sh LINUX-BIN WINDOWS-BIN
set -euo pipefail
linux=$1 windows=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$linux/bench_photo" --set >"$work/set"
folder=$(head -1 "$work/set")
tail -n +2 "$work/set" >"$work/truth.tsv"
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$work/prefix}
/usr/lib/wine/wine64 "$windows/loknummer.exe" --version >/dev/null 2>&1 # the prefix, made once
read_set() { # read_set NAME COMMAND...: the CSV in NAME.csv, the seconds in NAME.time
    local name=$1 start end
    shift
    start=$(date +%s.%N)
    (cd "$folder" && taskset -c 0 "$@" foto --csv . >"$work/$name.csv" 2>/dev/null) || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc >"$work/$name.time"
}
read_set linux "$linux/loknummer"
read_set wine /usr/lib/wine/wine64 "$windows/loknummer.exe"
python3 - "$work" <<'PY'
import collections, csv, re, sys
work = sys.argv[1]
truth = {}
for line in open(f"{work}/truth.tsv", encoding="utf-8"):
    name, level, number = line.rstrip("\n").split("\t")
    truth[name] = (level, number)
def db(text):
    return re.sub(r"[^0-9]", "", text)[-7:]
def tally(name):
    sure = collections.defaultdict(set)
    rows = list(csv.reader(open(f"{work}/{name}.csv", encoding="utf-8", newline=""), delimiter=";"))
    for row in rows[1:]:
        if row[3] == "sicher":
            sure[row[0].removeprefix("./").removeprefix(".\\")].add(row[1])
    found = collections.Counter()
    wrong = collections.Counter()
    for photo, (level, number) in truth.items():
        reads = sure.get(photo, set())
        found[level] += any(db(r) == db(number) for r in reads)
        wrong[level] += sum(db(r) != db(number) for r in reads)
    seconds = float(open(f"{work}/{name}.time").read())
    return sure, found, wrong, seconds
results = {name: tally(name) for name in ("linux", "wine")}
total = collections.Counter(level for level, _ in truth.values())
for name, (sure, found, wrong, seconds) in results.items():
    levels = ", ".join(f"{level} {found[level]}/{total[level]} read, {wrong[level]} wrong sure"
                       for level in ("clear", "moderate", "hard"))
    print(f"{name:5}: {levels}; {1000 * seconds / len(truth):.0f} ms per photo on one core")
differ = sorted(p for p in truth if results["linux"][0].get(p) != results["wine"][0].get(p))
print(f"Read differently under Wine: {len(differ)} photos" + (": " if differ else ""), end="")
print(", ".join(f"{p} ({sorted(results['linux'][0].get(p, []))} / {sorted(results['wine'][0].get(p, []))})" for p in differ))
print(f"Wine / Linux time: {results['wine'][3] / results['linux'][3]:.2f}")
PY
