#!/usr/bin/env bash
# `make install` and `make uninstall`: the four programs and their man pages under
# $DESTDIR$PREFIX, and their removal. The programs go stripped: their symbol tables serve only
# a debugger and make each program about 7 MB. What was installed is CMake's list of it
# (install_manifest.txt in the build folder, the paths under the prefix), and uninstall
# removes exactly those files under the same DESTDIR.
#   install.sh install|uninstall BUILD     (PREFIX, default /usr/local, and DESTDIR from the
#                                           environment)
set -eu
action=$1
build=$2
manifest="$build/install_manifest.txt"
case "$action" in
  install)
    cmake --install "$build" --prefix "${PREFIX:-/usr/local}" --strip ;;
  uninstall)
    if [ ! -f "$manifest" ]; then
      echo "uninstall: nothing was installed from $build ($manifest is missing)" >&2
      exit 1
    fi
    while IFS= read -r file || [ -n "$file" ]; do   # the last line has no newline
      [ -n "$file" ] || continue
      rm -f -- "${DESTDIR:-}$file"
      echo "removed ${DESTDIR:-}$file"
    done <"$manifest"
    rm -f -- "$manifest" ;;
  *)
    echo "usage: $0 install|uninstall BUILD" >&2
    exit 2 ;;
esac
