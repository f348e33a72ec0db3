#!/usr/bin/env bash
# `make test-package`: installs the package with apt-get in a fresh Debian 12 root, runs
# `listcheck --version` there, checks the settings file it installs, purges the package and
# checks that nothing of it is left.
# The root is made once by mmdebstrap and kept as a tarball (in $TAVRILON_ROOT_CACHE, default
# build/cache); every run unpacks a fresh copy of it. Needs root (chroot) and Debian's mirror.
#   tools/test-package.sh <package.deb>
set -eu
cd "$(dirname "$0")/.."
deb=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "test-package: needs root (it installs the package into a Debian root with chroot)" >&2
  exit 1
fi
version=$(dpkg-deb -f "$deb" Version)
package=$(dpkg-deb -f "$deb" Package)
mirror=${TAVRILON_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${TAVRILON_ROOT_CACHE:-build/cache}
tarball="$cache/debian12-root.tar"
mkdir -p "$cache"
if [ ! -s "$tarball" ]; then
  echo "test-package: making a Debian 12 root in $tarball (once)"
  # The name's ending tells mmdebstrap to write a tarball.
  mmdebstrap --quiet --variant=apt --mode=root bookworm "$cache/partial.tar" "$mirror"
  mv "$cache/partial.tar" "$tarball"
fi

root=$(mktemp -d "$cache/root.XXXXXX")
trap 'rm -rf "$root"' EXIT
tar -xf "$tarball" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/$package.deb"
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes \
    LANG=C.UTF-8 "$@"
}
fail() { echo "test-package: $*" >&2; exit 1; }

in_root apt-get update -qq
in_root apt-get install -y -qq -o Dpkg::Use-Pty=0 "/tmp/$package.deb" >/dev/null
answer=$(in_root listcheck --version)
[ "$answer" = "listcheck ($package) $version" ] || fail "listcheck --version said '$answer'"
for program in namecheck egncheck viewfile mikconv; do
  in_root "$program" --version >/dev/null || fail "$program --version failed"
done
# The system's settings file: a conffile that sets nothing and that the programs read without
# complaint (without a terminal they then end with 1, not with the 2 of a bad settings file).
conf=/etc/xdg/tavrilon/tavrilon.conf
dpkg-deb -I "$deb" conffiles | grep -qx "$conf" || fail "$conf is not a conffile"
[ -f "$root$conf" ] || fail "$conf is not installed"
! grep -Eqv '^[[:space:]]*(#|$)' "$root$conf" || fail "$conf sets something"
set +e
in_root listcheck </dev/null >/dev/null 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "listcheck with the installed settings ended with $status"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}')
in_root apt-get remove -y -qq -o Dpkg::Use-Pty=0 --purge "$package" >/dev/null
status=$(in_root dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "not-installed" ] || fail "after removal the package is '$status'"
for f in $files; do
  [ ! -e "$root$f" ] || fail "$f is left after removal"
done
echo "test-package: $package $version installs, runs and leaves cleanly on Debian 12"
