#!/usr/bin/env bash
# Installs the Debian packages one group of make targets needs, and does nothing when every
# one of them is there already:
#   build   building the programs: make build, make demo, make install
#   deb     build, and what makes and checks the package: make deb
#   windows build, and the cross compiler, zip and the installer's wixl and msitools: make windows, make msi
#   test    deb and windows, and what the tests and benchmarks need (GoogleTest's sources for
#           the Windows tests, wine64 to run them, valgrind for the memory check, a CUPS
#           scheduler with its PDF queue and pdfinfo for the printing tests): make test,
#           make check-valgrind, make bench, make fuzz
# Without a group it installs the test group, which holds the others.
set -eu
build=(cmake ninja-build g++ pkg-config libncurses-dev libcups2-dev)
deb=("${build[@]}" dpkg-dev lintian)
windows=("${build[@]}" g++-mingw-w64-x86-64-posix zip wixl msitools)
test=("${deb[@]}" g++-mingw-w64-x86-64-posix zip wixl msitools unzip libgtest-dev googletest libbenchmark-dev libvterm-dev
      clang-16 libclang-rt-16-dev ncurses-term man-db groff-base mmdebstrap debian-archive-keyring wine64 valgrind
      cups-daemon cups-client cups-filters poppler-utils)
case "${1:-test}" in
  build) packages=("${build[@]}") ;;
  deb) packages=("${deb[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  test) packages=("${test[@]}") ;;
  *) echo "usage: $0 [build|deb|windows|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  # A Debian installed with a root password has no sudo: say what root is to run, and stop.
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$0: these packages are missing and there is no sudo; as root, run:" >&2
    echo "  su -c 'apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    exit 1
  fi
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
