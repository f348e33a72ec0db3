#!/usr/bin/env bash
# `make deb`: the Debian package tavrilon from a release build in <build dir> (configured with
# the prefix /usr): the four programs and mikconv stripped, their man pages compressed, README, changelog
# and copyright in /usr/share/doc/tavrilon, the system's settings file
# /etc/xdg/tavrilon/tavrilon.conf (a conffile, every setting commented out), every file owned
# by root, the run-time dependencies as dpkg-shlibdeps finds them. The version is the one CMake's project() gives.
# Then lintian checks it; an error fails. Prints the package's path last.
set -eu
cd "$(dirname "$0")/.."
build=$1
package=tavrilon
maintainer="tavrilon developers <tavrilon@example.org>"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
work="$build/package"
stage="$work/root"
rm -rf "$work"
mkdir -p "$stage"
umask 022

DESTDIR="$(pwd)/$stage" cmake --install "$build" --prefix /usr >/dev/null
for program in "$stage"/usr/bin/*; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program"
done
gzip -9n "$stage"/usr/share/man/man1/*.1
# The settings an administrator edits: dpkg keeps their changes across upgrades.
conffile=/etc/xdg/tavrilon/tavrilon.conf
install -D -m 0644 tools/tavrilon.conf "$stage$conffile"

# The changelog's one entry is the version being packaged, dated by the last commit, so the
# same tree gives the same package.
doc="$stage/usr/share/doc/$package"
mkdir -p "$doc"
when=$(git log -1 --format=%cD 2>/dev/null || date -R)
printf '%s (%s) stable; urgency=medium\n\n  * Release %s: the programs, their viewer and man pages (see README.md.gz).\n\n -- %s  %s\n' \
  "$package" "$version" "$version" "$maintainer" "$when" | gzip -9n > "$doc/changelog.gz"
gzip -9n < README.md > "$doc/README.md.gz"
cat > "$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: $package
Upstream-Contact: $maintainer

Files: *
Copyright: $(date -d "$when" +%Y) $maintainer
License: Apache-2.0
 Licensed under the Apache License, Version 2.0 (the "License"); you may not use
 this software except in compliance with the License. You may obtain a copy of
 the License at
 .
 http://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software distributed
 under the License is distributed on an "AS IS" BASIS, WITHOUT WARRANTIES OR
 CONDITIONS OF ANY KIND, either express or implied. See the License for the
 specific language governing permissions and limitations under the License.
 .
 On Debian systems, the complete text of the Apache License, Version 2.0, can be
 found in "/usr/share/common-licenses/Apache-2.0".
COPYRIGHT

# dpkg-shlibdeps reads a control file of a source package; a minimal one stands for it.
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${stage#$work/}"/usr/bin/* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# The print queues are reached through libcups: the package must pull it in.
case "$depends" in *libcups2*) ;; *) echo "make-deb: no libcups2 among the dependencies: $depends" >&2; exit 1 ;; esac

mkdir -p "$stage/DEBIAN"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Section: misc
Priority: optional
Description: land-register checks for a social-care office
 Three full-screen terminal programs look people up in a land register kept in
 dBase tables: listcheck checks every person of a Social Care list by personal
 number (EGN), namecheck and egncheck check typed names or numbers. Each writes
 every hit into a report and shows it in a full-screen viewer that scrolls,
 searches, keeps bookmarks and prints; viewfile is that viewer alone. Texts are
 Bulgarian in the MIK code page; mikconv converts spreadsheet exports to the
 list file and the reports and protocols to UTF-8 for other editors.
CONTROL
(cd "$stage" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) > "$stage/DEBIAN/md5sums"
echo "$conffile" > "$stage/DEBIAN/conffiles"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/usr/bin/*

deb="$build/${package}_${version}_${arch}.deb"
rm -f "$build/${package}"_*.deb   # one package in the folder, the one just made
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
lintian --fail-on error "$deb" >&2
echo "$deb"
