#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; does nothing when
# every one of them is there already.
set -eu
packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev libvterm-dev ncurses-term clang-16 libclang-rt-16-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
