#!/usr/bin/env bash
# make-msi.sh STAGE OUT.msi VERSION: the Windows installer of the files staged in STAGE (the
# programs, README.txt, LICENSE.txt and the four Start-menu .lnk files), built by wixl from
# tools/tavrilon.wxs at VERSION. wixl has no Environment element, so the PATH entry (the
# install folder appended to the system PATH, taken out again at uninstall) is added after it
# with msibuild: the Environment table and the two actions that write and remove it.
set -eu
stage=$1
out=$(realpath -m "$2")
version=$3
wxs=$(realpath "$(dirname "$0")/tavrilon.wxs")
# wixl takes the files' sources relative to the current folder only.
(cd "$stage" && wixl -a x64 -D Version="$version" -D Stage=. -o "$out" "$wxs")
idt=$(mktemp -d)
trap 'rm -rf "$idt"' EXIT
# Name: = set at install, - removed at uninstall, * the system's variable. Value: [~]; the
# value it had, then ours.
printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n' > "$idt/Environment.idt"
printf 'PATH\t=-*PATH\t[~];[INSTALLDIR]\tPrograms\n' >> "$idt/Environment.idt"
msibuild "$out" -i "$idt/Environment.idt"
# Where the standard sequence has them: the entry removed before the files are (3500), written
# after they are installed (4000).
msibuild "$out" -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)"
msibuild "$out" -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)"
