#!/bin/bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Run by tools/release/release_check.sh inside a copy of a fresh Debian root, with
# the package at /tmp/zuhquiz.deb: installs it, runs what it installed, removes
# it and its dependencies, and compares the root with what it was before.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

# Every file outside the package manager's own books and caches, with its
# contents' checksum.
snapshot() {
  find / -xdev \( -path /proc -o -path /tmp -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg \
    -o -path /var/log -o -path /root \) -prune -o -type f -print0 | sort -z | xargs -0 md5sum
  find / -xdev \( -path /proc -o -path /tmp -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg \
    -o -path /var/log -o -path /root \) -prune -o ! -type f -print | sort
}

apt-get update -qq
snapshot >/tmp/before
dpkg-query -W -f='${Package}\n' | sort >/tmp/packages-before

echo "-- apt-get install ./zuhquiz.deb"
apt-get install -y -qq --no-install-recommends /tmp/zuhquiz.deb >/tmp/install.log 2>&1 || { cat /tmp/install.log; exit 1; }
version=$(dpkg-query -W -f='${Version}' zuhquiz)
echo "installed zuhquiz $version, depending on: $(dpkg-query -W -f='${Depends}' zuhquiz)"
echo "and with it: $(dpkg-query -W -f='${Package}\n' | sort | comm -13 /tmp/packages-before - | tr '\n' ' ')"

for program in zuhquiz zuhquiz-replay; do
  path=$(command -v $program) || { echo "$program is not on PATH" >&2; exit 1; }
  if ldd "$path" | grep -q 'not found'; then
    ldd "$path" >&2
    exit 1
  fi
  echo "$path: every library found"
done

[ "$(zuhquiz-replay --version)" = "zuhquiz-replay $version" ] || { echo "zuhquiz-replay --version: wrong" >&2; exit 1; }
zuhquiz-replay --help | grep -q '^Usage:' || { echo "zuhquiz-replay --help: no usage" >&2; exit 1; }

mkdir /tmp/shots
printf 'screenshot title.png\nkey Space\nkey 3\nscreenshot credits.png\nkey Esc\nkey Esc\n' >/tmp/demo.zqs
zuhquiz-replay /tmp/demo.zqs --out /tmp/shots
for shot in title credits; do
  head -c 8 /tmp/shots/$shot.png | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || { echo "no PNG: $shot" >&2; exit 1; }
done

# The game itself, in SDL's off-screen video driver: it must open its window,
# wait on the title screen, and end with status 0 on SIGTERM, as a closed
# window does.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy zuhquiz >/tmp/game.log 2>&1 &
game=$!
sleep 2
kill -0 $game 2>/dev/null || { cat /tmp/game.log; echo "the game did not stay up" >&2; exit 1; }
kill -TERM $game
status=0
wait $game || status=$?
[ $status -eq 0 ] || { cat /tmp/game.log; echo "the game ended with $status on SIGTERM" >&2; exit 1; }
echo "the game ran on the title screen and ended with status 0"

echo "-- apt-get purge zuhquiz, autoremove"
apt-get purge -y -qq zuhquiz >/tmp/remove.log 2>&1 || { cat /tmp/remove.log; exit 1; }
apt-get autoremove --purge -y -qq >>/tmp/remove.log 2>&1 || { cat /tmp/remove.log; exit 1; }
snapshot >/tmp/after
if ! diff /tmp/before /tmp/after >/tmp/diff; then
  echo "the root is not as it was before the package:" >&2
  cat /tmp/diff >&2
  exit 1
fi
echo "removed: the root is as it was before"
