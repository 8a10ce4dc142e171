#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Tries ./play and ./test as a new user would: each in its own copy of a
# minimal Debian root, in a clone of this checkout's HEAD (what is not
# committed is not tried), with only git and ca-certificates installed first.
#
#   tools/release/fresh_root.sh --root DIR [--suite SUITE] [--cores LIST] [play] [test]
#
#   --root DIR     a minimal Debian root, left as it is; made first by
#                  debootstrap when missing or empty; outside the work tree
#   --suite SUITE  its release: bookworm (Debian 12, the default) or trixie
#                  (Debian 13)
#   --cores LIST   the processors ./test may use (taskset -c), such as 2,3
#                  for a machine of two
#   play           ./play, shown in an X server of this machine's (Xvfb):
#                  passes when the game's window shows a picture, which is
#                  kept in DIR-play.png
#   test           ./test: passes when it does and leaves nothing in the tree
#                  that git does not ignore
#                  (both when neither is named)
#
# Each runs in a copy DIR-play or DIR-test, made anew and kept for a look,
# with its output in DIR-play.log or DIR-test.log and the packages it
# installed in DIR-play.packages or DIR-test.packages. Prints how long each
# took and how many packages it installed. Runs as root (debootstrap,
# chroot) and needs the Debian archive.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/../.."

root=""
suite=bookworm
cores=""
commands=()
while [ $# -gt 0 ]; do
  case $1 in
    --root | --suite | --cores)
      [ $# -ge 2 ] || { echo "$0: $1 needs a value" >&2; exit 2; }
      case $1 in
        --root) root=$(cd "$caller" && realpath -m -- "$2") ;;
        --suite) suite=$2 ;;
        --cores) cores=$2 ;;
      esac
      shift ;;
    play | test) commands+=("$1") ;;
    *) echo "usage: $0 --root DIR [--suite SUITE] [--cores LIST] [play] [test]" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$root" ] || { echo "usage: $0 --root DIR [--suite SUITE] [--cores LIST] [play] [test]" >&2; exit 2; }
[ ${#commands[@]} -gt 0 ] || commands=(play test)
case $root/ in
  "$(realpath .)"/*)
    echo "$0: $root lies inside the work tree; choose a folder outside it, such as /var/tmp/zuhquiz-$suite" >&2
    exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 2; }
commit=$(git rev-parse HEAD)

. tools/deps.sh
zuh_install_missing release
zuh_install_missing tools
. tools/release/debian_root.sh
zuh_debian_root "$root" "$suite" || exit

copy=""
xvfb=""
mounts="proc sys dev dev/pts dev/shm tmp/.X11-unix"
unmount() {
  local m
  [ -n "$copy" ] || return 0
  for m in $(tr ' ' '\n' <<<"$mounts" | tac); do
    if mountpoint -q "$copy/$m"; then umount "$copy/$m" || umount -l "$copy/$m"; fi
  done
}
cleanup() {
  unmount
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT

# inside COMMAND...: runs it in the copy as root, with a new login's plain
# environment. Node.js keeps its own list of authorities, so it is pointed at
# the system's, which holds this machine's own (below).
inside() {
  chroot "$copy" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}

failed=0
for command in "${commands[@]}"; do
  copy=$root-$command
  log=$copy.log
  echo "== $command: in a fresh copy of the $zuh_root_release root, $copy"
  rm -rf "$copy"
  cp -a "$root" "$copy"
  cp /etc/resolv.conf "$copy/etc/resolv.conf"
  # The authorities this machine trusts beside Debian's (a proxy's, a
  # company's), so that what reaches the network from here does from the root.
  if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$copy/usr/local/share/ca-certificates"
    cp -a /usr/local/share/ca-certificates/. "$copy/usr/local/share/ca-certificates/"
  fi
  mount -t proc proc "$copy/proc"
  mount -t sysfs sys "$copy/sys"
  mount --bind /dev "$copy/dev"
  mount --bind /dev/pts "$copy/dev/pts"
  mount -t tmpfs shm "$copy/dev/shm"
  mkdir -p "$copy/tmp/.X11-unix" /tmp/.X11-unix
  mount --bind /tmp/.X11-unix "$copy/tmp/.X11-unix"
  inside bash -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git ca-certificates' \
    >"$log" 2>&1 || { cat "$log"; exit 1; }
  inside dpkg-query -W -f '${Package}\n' | sort >"$copy.before"
  git clone -q "$PWD" "$copy/root/zuhquiz"
  git -C "$copy/root/zuhquiz" checkout -q -B try "$commit"
  echo "zuhquiz at $(git log --oneline -1 "$commit")"
  start=$(date +%s)
  ok=true
  if [ "$command" = play ]; then
    # Xvfb takes a free display itself and says which, so that two runs at once never share one.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$copy.display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$copy.display" ] && break; sleep 0.1; done
    [ -s "$copy.display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(head -1 "$copy.display")
    inside bash -c 'cd /root/zuhquiz && echo $$ >/tmp/play.pid && exec ./play' >>"$log" 2>&1 &
    player=$!
    window=""
    # The first run downloads and builds first: up to half an hour.
    for _ in $(seq 1800); do
      window=$(xdotool search --onlyvisible --name . 2>/dev/null | head -1) && [ -n "$window" ] && break
      kill -0 "$player" 2>/dev/null || break
      sleep 1
    done
    took=$(($(date +%s) - start))
    if [ -n "$window" ]; then
      sleep 5  # the title screen, past its first frames
      xwd -root -silent | convert xwd:- "$copy.png"
      colours=$(convert "$copy.png" -format %k info:)
      echo "./play: the window \"$(xdotool getwindowname "$window")\" after $took s; its picture ($colours colours): $copy.png"
      [ "$colours" -gt 2 ] || { echo "./play: the window shows no picture" >&2; ok=false; }
      kill -TERM "$(cat "$copy/tmp/play.pid")" 2>/dev/null || true
    else
      echo "./play: no window after $took s (its output: $log)" >&2
      tail -20 "$log" >&2
      ok=false
      kill -TERM "$(cat "$copy/tmp/play.pid" 2>/dev/null)" 2>/dev/null || true
    fi
    wait "$player" || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    unset DISPLAY
  else
    pin=()
    [ -z "$cores" ] || pin=(taskset -c "$cores")
    if "${pin[@]}" chroot "$copy" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root bash -c 'cd /root/zuhquiz && ./test' >>"$log" 2>&1; then
      took=$(($(date +%s) - start))
      echo "./test: passed in $took s on $("${pin[@]}" chroot "$copy" nproc) processors"
    else
      took=$(($(date +%s) - start))
      echo "./test: FAILED after $took s (its output: $log):" >&2
      tail -30 "$log" >&2
      ok=false
    fi
    left=$(git -C "$copy/root/zuhquiz" status --porcelain)
    if [ -n "$left" ]; then
      echo "./test left files in the tree that git does not ignore:" >&2
      echo "$left" >&2
      ok=false
    fi
  fi
  inside dpkg-query -W -f '${Package}\n' | sort | comm -13 "$copy.before" - >"$copy.packages"
  echo "$command installed $(wc -l <"$copy.packages") packages ($copy.packages)"
  unmount
  $ok || failed=1
done
exit $failed
