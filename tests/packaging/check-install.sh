#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop gets:
# exactly the expected files, a valid desktop entry and valid AppStream metadata,
# and a program that starts from its desktop entry to its first-run window.
# Usage: check-install.sh BUILD_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
root=$work/root

DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"

echo "== installed files"
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed.txt"
diff -u "$here/installed-files.txt" "$work/installed.txt"

echo "== desktop entry"
desktop=$root/usr/share/applications/lumiskop.desktop
desktop-file-validate "$desktop"

echo "== AppStream metadata"
# The tree check also finds the desktop entry and the icon the metadata names.
appstreamcli validate-tree --no-net "$root"

echo "== the program started from its desktop entry"
# The entry's command line without its field codes, found on the installed PATH.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuUick]//g')
mkdir -p "$work/home"
source "$here/../../scripts/lib/xvfb.sh"
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    stop_xvfb
}
trap cleanup EXIT
start_xvfb 1024x768
# A home of its own: the program finds no settings, so this is its first run.
env -u QT_QPA_PLATFORM PATH="$root/usr/bin:$PATH" HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    ASAN_OPTIONS=detect_leaks=0 $exec_line >"$work/program.log" 2>&1 &
program_pid=$!
window=$(wait_for_window "První spuštění aplikace" 120 || true)
if [ -z "$window" ]; then
    echo "The first-run window did not appear. The program said:" >&2
    cat "$work/program.log" >&2
    exit 1
fi
echo "first-run window $window"
# The program that shows it is the installed one, not one from the build folder.
[ "$(readlink -f "/proc/$program_pid/exe")" = "$(readlink -f "$root/usr/bin/lumiskop")" ]
