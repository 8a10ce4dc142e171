#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Regenerates the README's screenshots, docs/*.png, by playing the replay
# scripts docs/*.zqs into the game, so that the pictures always show what the
# program really draws. Each script names its pictures (relative to docs/)
# and must end the program. The scripts of $movies also make the moving
# picture of the same name, docs/NAME.gif, of the whole run.
#
#   tools/pictures/readme_screenshots.sh            build the runner, rewrite docs/*.png and docs/*.gif
#   tools/pictures/readme_screenshots.sh --check    fail when a picture in docs/ is stale
#   ... --replay PATH                      use this zuhquiz-replay instead of building one
set -euo pipefail
cd "$(dirname "$0")/../.."

check=false
replay=""
while [ $# -gt 0 ]; do
  case $1 in
    --check) check=true ;;
    --replay) replay=$2; shift ;;
    *) echo "usage: $0 [--check] [--replay PATH]" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$replay" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build --target zuhquiz-replay >/dev/null
  replay=build/zuhquiz-replay
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=docs
$check && out=$scratch/pictures

movies="docs/game.zqs"
mkdir -p "$out"
status=0
for script in docs/*.zqs; do
  movie=()
  case " $movies " in *" $script "*) movie=(--gif "$out/$(basename "$script" .zqs).gif") ;; esac
  if ! "$replay" "$script" --out "$out" "${movie[@]}" >"$scratch/log" 2>&1; then
    cat "$scratch/log" >&2
    echo "$script: the run did not end the program with status 0" >&2
    status=1
  fi
done

if $check; then
  for picture in "$out"/*.png "$out"/*.gif; do
    name=docs/$(basename "$picture")
    if ! cmp -s "$picture" "$name"; then
      echo "$name is stale: run tools/pictures/readme_screenshots.sh" >&2
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "docs/*.png and docs/*.gif show what the program draws"
else
  [ $status -eq 0 ] && echo "rewrote the pictures in docs/"
fi
exit $status
