#!/usr/bin/env bash
# Takes the screenshots that the AppStream metadata shows (packaging/screenshots)
# of the running program on a virtual screen: the main window with the find
# window, and a record of the demo catalogue in its editor. Run it again after a
# change to these windows and commit the new pictures.
# Usage: scripts/take-screenshots.sh [BUILD_DIR]   (default build-release, as ./run.sh builds it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
out=$root/packaging/screenshots
size=1024x720
"$root/scripts/install-deps.sh" imagemagick
for program in lumiskop lumiskop-catalog; do
    [ -x "$build/$program" ] || { echo "$build/$program is missing: build it first (./run.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
source "$root/scripts/lib/xvfb.sh"
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# A home of its own with the demo catalogue, so the user's own settings are never touched.
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
"$build/lumiskop-catalog" prepare-demo >/dev/null
start_xvfb "$size"
"$build/lumiskop" >"$work/program.log" 2>&1 &
program_pid=$!

window() {
    wait_for_window "$1" 60 || { echo "no window '$1'; the program said:" >&2; cat "$work/program.log" >&2; exit 1; }
}
press() {
    xdotool windowfocus --sync "$1"
    shift
    xdotool "$@"
}
shoot() {
    sleep 1
    mkdir -p "$out"
    import -window root "$out/$1"
    echo "$out/$1"
}

login=$(window "Přihlášení...")
press "$login" key ctrl+a type --delay 20 Admin
xdotool key Return
main=$(window "Lumiskop - \[Přihlášen uživatel 'Admin'\]")
xdotool windowmove --sync "$main" 0 0 windowsize --sync "$main" "${size%x*}" "${size#*x}"
# The find window, its list filled by Enter in the key-word filter.
press "$main" key ctrl+f
sleep 2
xdotool key Return
shoot main-window.png
# From the filters on to the list, where Enter opens the current record.
xdotool key Tab Tab Tab Tab Return
sleep 3
shoot record-editor.png
