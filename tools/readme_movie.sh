#!/usr/bin/env bash
# Makes the README's moving picture, docs/game.gif, by playing the replay
# script docs/game.zqs into the game, so that it always shows what the
# program really draws, at its own pace.
#
#   tools/readme_movie.sh            build the runner, rewrite docs/game.gif
#   tools/readme_movie.sh --check    fail when docs/game.gif is stale
#   ... --replay PATH                use this zuhquiz-replay instead of building one
set -euo pipefail
cd "$(dirname "$0")/.."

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
movie=docs/game.gif
$check && movie=$scratch/game.gif
if ! "$replay" docs/game.zqs --out "$scratch" --gif "$movie" >"$scratch/log" 2>&1; then
  cat "$scratch/log" >&2
  echo "docs/game.zqs: the run did not end the program with status 0" >&2
  exit 1
fi
if $check; then
  if ! cmp -s "$movie" docs/game.gif; then
    echo "docs/game.gif is stale: run tools/readme_movie.sh" >&2
    exit 1
  fi
  echo "docs/game.gif shows what the program draws"
else
  grep 'wrote docs/game.gif' "$scratch/log"
  echo "docs/game.gif: $(stat -c %s docs/game.gif) bytes"
fi
