#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Builds the fuzz targets (fuzz/, clang with libFuzzer and the address and
# undefined-behaviour sanitizers) in build-fuzz and runs each of them, niced,
# for a bounded time over its corpus. A fault it finds fails the run and
# leaves the input in build-fuzz/findings/TARGET/.
#
#   fuzz/fuzz.sh                    every target for 9 minutes, two at a time
#   fuzz/fuzz.sh --seconds 6        what ./test runs
#   fuzz/fuzz.sh --seconds 60 game  one target
#   --parallel N                     how many run at a time (2)
#
# New inputs that reach further go to build-fuzz/corpus/TARGET, which starts
# from the committed seeds in fuzz/corpus/TARGET; copy the few worth keeping
# (a reproduction of a fault, say) into fuzz/corpus by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=540
parallel=2
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz/fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(script_parser term_keys web_keys screen_reader game)
. tools/deps.sh
zuh_install_missing test
jobs=${jobs:-$(nproc)}
CXX=clang++$zuh_llvm zuh_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUH_FUZZ=ON -DZUH_WINDOW=OFF \
  -DZUH_TESTS=OFF -DZUH_BENCHMARKS=OFF -- $(printf 'fuzz_%s ' "${targets[@]}")

run() {  # run TARGET: its output goes to build-fuzz/TARGET.log
  local t=$1 work=build-fuzz/corpus/$1 findings=build-fuzz/findings/$1
  mkdir -p "$work" "$findings"
  # The committed reproductions first, on their own: each must pass as it stands.
  nice build-fuzz/fuzz/fuzz_"$t" fuzz/corpus/"$t"/* >build-fuzz/"$t".log 2>&1 &&
    nice build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" fuzz/corpus/"$t" >>build-fuzz/"$t".log 2>&1
}

failed=()
running=()
for t in "${targets[@]}"; do
  run "$t" &
  running+=("$!:$t")
  if [ ${#running[@]} -ge "$parallel" ]; then
    entry=${running[0]}
    running=("${running[@]:1}")
    wait "${entry%%:*}" || failed+=("${entry#*:}")
  fi
done
for entry in "${running[@]}"; do
  wait "${entry%%:*}" || failed+=("${entry#*:}")
done
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/"$t".log | tail -1)
  echo "fuzz_$t: ${runs:-?} runs in ${seconds} s"
done
if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "== fuzz_$t found a fault (build-fuzz/$t.log; the input is in build-fuzz/findings/$t/):"
    grep -E 'ERROR|SUMMARY|runtime error|a key the bytes' build-fuzz/"$t".log | head -5
  done
  exit 1
fi
