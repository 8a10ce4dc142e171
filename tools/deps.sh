# Installs the Debian packages that ./play and ./test need, when any is missing.
# Sourced by both; $1 is "play" or "test".
zuh_packages_play="cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libpng-dev"
zuh_packages_test="$zuh_packages_play libgtest-dev libgmock-dev libbenchmark-dev clang-format \
  xvfb xdotool x11-apps x11-utils x11-xserver-utils xauth imagemagick python3 python3-xlib \
  clang-14 libc++-14-dev libc++abi-14-dev"

zuh_install_missing() {
  local wanted missing=()
  eval "wanted=\$zuh_packages_$1"
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
