#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Shows the installed game the way a desktop user finds it: installs a build
# into a scratch prefix, starts a private Xvfb with a window manager (openbox),
# a panel with a task bar (tint2) and an application launcher that reads the
# desktop entries (rofi), and takes screenshots:
#
#   DIR/desktop-menu.png     the launcher's list of every desktop entry: the game among them
#   DIR/desktop-search.png   the launcher, searching for the game: its entry and icon
#   DIR/desktop-running.png  the game started from the launcher, its icon in the task bar
#
#   tools/pictures/menu_screenshot.sh [--build DIR] [--out DIR]   (defaults: build, docs)
#
# The README shows them.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build
out=docs
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift ;;
    --out) out=$2; shift ;;
    *) echo "usage: $0 [--build DIR] [--out DIR]" >&2; exit 2 ;;
  esac
  shift
done
. tools/deps.sh
zuh_install_missing test
zuh_install_missing release
mkdir -p "$out"

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

cmake --build "$build" >/dev/null
cmake --install "$build" --prefix "$scratch/usr" >/dev/null

exec 3>"$scratch/display"
# -noreset: the server keeps its state when the last client leaves.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$scratch/display")"
export XDG_DATA_DIRS="$scratch/usr/share:/usr/share"
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export PATH="$scratch/usr/bin:$PATH"
export SDL_AUDIODRIVER=dummy

shoot() { xwd -root -silent | convert xwd:- "png:$1"; echo "wrote $1"; }
xsetroot -solid '#3a5f7f'
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
tint2 >"$scratch/tint2.log" 2>&1 &
pids+=($!)
sleep 1

# The launcher lists every desktop entry; typing narrows it as a user would.
rofi -show drun -show-icons -drun-display-format '{name} — {generic}' \
  -theme-str 'element-icon { size: 2.5em; } listview { lines: 10; }' >/dev/null 2>&1 &
rofi=$!
pids+=($rofi)
for _ in $(seq 100); do xdotool search --class rofi >/dev/null 2>&1 && break; sleep 0.05; done
sleep 0.5
shoot "$out/desktop-menu.png"
xdotool type --delay 60 quiz
sleep 0.5
shoot "$out/desktop-search.png"

# Enter starts the entry's Exec line: the game opens with its icon.
xdotool key Return
for _ in $(seq 200); do xdotool search --name '^zuhquiz$' >/dev/null 2>&1 && break; sleep 0.05; done
sleep 1.5
shoot "$out/desktop-running.png"
# The game's own window on this private display says which process it is.
game=$(xdotool search --name '^zuhquiz$' getwindowpid 2>/dev/null | head -n 1 || true)
if [ -n "$game" ]; then kill -TERM "$game"; fi
