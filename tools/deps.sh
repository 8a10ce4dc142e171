# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Installs the Debian packages that ./play, ./test and the tools need, when
# any is missing. Sourced by them; $1 is "play", "web", "tools" or "test".
zuh_packages_play="cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libpng-dev libchafa-dev"
# The terminal front end reads what the terminal can do from terminfo (ncurses).
zuh_packages_play="$zuh_packages_play libncurses-dev"
# zuhquiz-replay --gif writes animated pictures with giflib.
zuh_packages_play="$zuh_packages_play libgif-dev"
# The web page (./play --web): built with emscripten, opened in the desktop's
# browser; the tests drive Chromium through chromium-driver.
zuh_packages_web="cmake ninja-build emscripten chromium xdg-utils"
# The Windows program (./play --windows): cross-compiled with mingw-w64, run
# under Wine; the tests play it under Wine in Xvfb.
zuh_packages_windows="cmake ninja-build mingw-w64 python3 wine wine64"
# The window tools (tools/*.py, the end-to-end runner) and the benchmarks.
zuh_packages_tools="$zuh_packages_play libbenchmark-dev xvfb xdotool x11-apps x11-utils \
  x11-xserver-utils xauth imagemagick python3 python3-xlib evilwm"
# tools/bench/gif_size.py: the runner's GIF beside what gifsicle makes of it.
zuh_packages_tools="$zuh_packages_tools gifsicle python3-pil"
# @llvm: clang with libc++, libFuzzer and the sanitizers' runtime, of the
# version zuh_find_llvm chooses (below).
zuh_packages_test="$zuh_packages_tools libgtest-dev libgmock-dev clang-format clang-format-19 \
  @llvm console-setup-linux \
  tmux xterm fonts-dejavu-core \
  $zuh_packages_web chromium-driver python3-selenium firefox-esr webkit2gtk-driver \
  $zuh_packages_windows"

# Installing and packaging: the manual pages and the checks of the installed
# tree, of the icons and of the Debian package. "release": what
# tools/release/release_check.sh --root (a fresh root) and tools/pictures/menu_screenshot.sh
# (a small desktop with a launcher and a task bar, and the loader of the SVG
# icons the launcher shows) need besides.
zuh_packages_play="$zuh_packages_play scdoc gzip"
zuh_packages_test="$zuh_packages_test scdoc gzip python3-pil desktop-file-utils appstream mandoc man-db \
  dpkg-dev file fakeroot lintian"
zuh_packages_release="debootstrap openbox tint2 rofi x11-xserver-utils librsvg2-common"
# What the Debian package is built with (tools/release/release_check.sh), which its
# .buildinfo records beside it in dist/ (dpkg-genbuildinfo, of dpkg-dev).
zuh_packages_deb="$zuh_packages_play dpkg-dev"
# The window's wait test talks to the X connection under Xlib, through XCB.
zuh_packages_test="$zuh_packages_test libx11-xcb-dev"
# The licence headers (reuse lint), and what differs when two builds do not
# give the same bytes (diffoscope); tools/release/release.sh works from git.
zuh_packages_test="$zuh_packages_test reuse diffoscope git"
# ./test compiles its web and Windows builds through ccache, into a cache of
# its own, so that the documentation check's clone compiles them again from it.
zuh_packages_test="$zuh_packages_test ccache"

# The page tests' npm packages (tests/e2e/browsers): Debian's Node.js and npm,
# unless a Node.js with an npm of its own is there (it conflicts with Debian's npm).
command -v npm >/dev/null 2>&1 || zuh_packages_test="$zuh_packages_test nodejs npm"

# Runs apt-get as root: itself when root, else through sudo.
zuh_apt_get() {
  if [ "$(id -u)" -eq 0 ]; then
    apt-get "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get "$@"
  else
    echo "zuhquiz: installing Debian packages needs root: run as root, or install sudo" >&2
    return 1
  fi
}

# Whether apt knows every package named, installed or to install.
zuh_offered() {
  local p
  for p; do
    apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || return 1
  done
}

# Chooses the LLVM toolchain: Debian's default (the unversioned names, clang++)
# where this release has one in full, else the newest version it offers in
# full (clang++-N). Sets zuh_llvm to the commands' suffix ("" or "-N") and
# zuh_llvm_packages to the packages. A fresh system's empty package lists are
# fetched first.
zuh_find_llvm() {
  local names="clang@ libc++@-dev libc++abi@-dev libclang-rt@-dev" v
  zuh_offered clang || apt-cache pkgnames clang- | grep -q . || zuh_apt_get update -qq >/dev/null || return 1
  zuh_llvm=""
  zuh_llvm_packages=${names//@/}
  zuh_offered $zuh_llvm_packages && return 0
  for v in $(apt-cache pkgnames clang- | sed -n 's/^clang-\([0-9][0-9]*\)$/\1/p' | sort -rn); do
    zuh_llvm=-$v
    zuh_llvm_packages=${names//@/-$v}
    zuh_offered $zuh_llvm_packages && return 0
  done
  echo "zuhquiz: this system offers no clang with libc++ and libclang-rt (clang, libc++-dev, libc++abi-dev, libclang-rt-dev)" >&2
  return 1
}

zuh_install_missing() {
  local wanted missing=()
  eval "wanted=\$zuh_packages_$1"
  if [[ " $wanted " == *" @llvm "* ]]; then
    zuh_find_llvm || return 1
    wanted=${wanted/@llvm/$zuh_llvm_packages}
  fi
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  zuh_apt_get update -qq >/dev/null || { echo "zuhquiz: these Debian packages are missing: ${missing[*]}" >&2; return 1; }
  # Waits for another apt-get (an update timer, a second build) instead of failing.
  DEBIAN_FRONTEND=noninteractive zuh_apt_get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures and builds DIR (the rest: cmake options, then -- and targets);
# the build's output is kept in DIR.log and shown when the build fails.
zuh_build() {
  local dir=$1 options=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  { cmake -S . -B "$dir" -G Ninja "${options[@]}" &&
      cmake --build "$dir" ${jobs:+-j "$jobs"} ${targets[@]:+--target "${targets[@]}"}; } >"$dir.log" 2>&1 ||
    { cat "$dir.log"; echo "zuhquiz: the build failed (the log is in $dir.log)" >&2; return 1; }
}

# Installs the npm packages of tests/e2e/browsers as its package-lock.json
# has them, into its node_modules (ignored by git), when they are missing or
# older than the lock; from npm's cache when it has them.
zuh_npm_install() {
  local dir
  dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/e2e/browsers
  [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ] && return 0
  echo "Installing the npm packages of $dir"
  (cd "$dir" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >/dev/null) ||
    { echo "zuhquiz: npm ci in $dir failed" >&2; return 1; }
}
