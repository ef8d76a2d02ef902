#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60),
# starting from the committed seeds. Prints executions and coverage; fails on any finding.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
seconds=${1:-60}
need_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
build_in "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DLOKNUMERATOR_FUZZ=ON >/dev/null

# The locale the history's collation uses in the program's tests.
locale=(env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen)
status=0
for target in fieldcheck history number; do
    corpus="$ROOT/build-fuzz/corpus-$target"
    mkdir -p "$corpus"
    log="$ROOT/build-fuzz/fuzz-$target.log"
    max_len=16
    [ "$target" = history ] && max_len=4096
    [ "$target" = number ] && max_len=64
    if (cd "$ROOT/build-fuzz" && "${locale[@]}" "./bin/fuzz_$target" -max_total_time="$seconds" -max_len=$max_len \
        -print_final_stats=1 "$corpus" "$ROOT/tests/fuzz/corpus/$target" >"$log" 2>&1); then
        done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
        execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
        ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
        echo "fuzz_$target: ${execs} executions in ${seconds} s, coverage ${cov} edges, ${ft} features, no finding"
    else
        status=1
        echo "fuzz_$target: FINDING (see $log)"
        tail -n 40 "$log"
    fi
done
exit $status
