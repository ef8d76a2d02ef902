#!/usr/bin/env bash
# The photo set of bench_photo read once on Linux and once by the Windows build under Wine, each
# by one reader on one core (bench_photoset, taskset -c 0): the numbers read and the wrong sure
# numbers by level, the photos read differently, the time per photo; then the peak memory one
# reader adds on each (6 photos read, beside the same program reading none).
#   winephotos.sh LINUX-BIN WINDOWS-BIN
set -euo pipefail
linux=$1 windows=$2
work=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; /usr/lib/wine/wineserver -w 2>/dev/null || true; rm -rf "$work"' EXIT
"$linux/bench_photo" --set >"$work/set"
folder=$(head -1 "$work/set")
tail -n +2 "$work/set" >"$work/truth.tsv"
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$work/prefix}
/usr/lib/wine/wine64 "$windows/loknummer.exe" --version >/dev/null 2>&1 # the prefix, made once
taskset -c 0 "$linux/bench_photoset" "$folder" >"$work/linux.tsv" 2>"$work/linux.time"
taskset -c 0 /usr/lib/wine/wine64 "$windows/bench_photoset.exe" "$folder" >"$work/wine.tsv" \
    2>"$work/wine.time"
python3 - "$work" <<'PY'
import collections, re, sys
work = sys.argv[1]
truth = {}
for line in open(f"{work}/truth.tsv", encoding="utf-8"):
    name, level, number = line.rstrip("\n").split("\t")
    truth[name] = (level, number)
def db(text):
    return re.sub(r"[^0-9]", "", text)[-7:]
def tally(name):
    sure = collections.defaultdict(set)
    for line in open(f"{work}/{name}.tsv", encoding="utf-8"):
        photo, number, verdict = line.rstrip("\r\n").split("\t")
        if verdict == "sicher":
            sure[photo].add(number)
    found, wrong = collections.Counter(), collections.Counter()
    for photo, (level, number) in truth.items():
        reads = sure.get(photo, set())
        found[level] += any(db(r) == db(number) for r in reads)
        wrong[level] += sum(db(r) != db(number) for r in reads)
    ms = float(re.search(r"([0-9.]+) ms per photo", open(f"{work}/{name}.time").read()).group(1))
    return sure, found, wrong, ms
results = {name: tally(name) for name in ("linux", "wine")}
total = collections.Counter(level for level, _ in truth.values())
for name, (sure, found, wrong, ms) in results.items():
    levels = ", ".join(f"{level} {found[level]}/{total[level]} read, {wrong[level]} wrong sure"
                       for level in sorted(total))
    print(f"{name:5}: {levels}; {ms:.0f} ms per photo on one core")
differ = sorted(p for p in truth if results["linux"][0].get(p) != results["wine"][0].get(p))
print(f"Read differently under Wine: {len(differ)} photos" + (": " if differ else ""), end="")
print(", ".join(f"{p} (Linux {sorted(results['linux'][0].get(p, []))}, Wine "
                f"{sorted(results['wine'][0].get(p, []))})" for p in differ))
print(f"Time per photo, Wine / Linux: {results['wine'][3] / results['linux'][3]:.2f}")
PY
peak() { # peak COMMAND...: the command's peak resident size in KiB
    /usr/bin/time -f %M -o "$work/peak" taskset -c 0 "$@" >/dev/null 2>&1
    cat "$work/peak"
}
moderate=$(ls "$folder" | grep -- '-moderate\.jpg$' | head -6)
mkdir -p "$work/six"
for f in $moderate; do cp "$folder/$f" "$work/six/"; done
for side in linux wine; do
    if [ $side = linux ]; then run=("$linux/bench_photoset"); else run=(/usr/lib/wine/wine64 "$windows/bench_photoset.exe"); fi
    alone=$(peak "${run[@]}" "$work/six" 0)
    six=$(peak "${run[@]}" "$work/six")
    echo "$side: one reader, 6 photos: peak resident size $((alone / 1024)) MB without a reader, $((six / 1024)) MB after 6 photos, +$(((six - alone) / 1024)) MB"
done
