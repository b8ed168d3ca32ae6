# Sourced by scripts that show the program on a virtual screen (the tests of the
# installed program, the screenshots).

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a display number it picks itself, so
# that it never meets another virtual screen on the machine, and exports DISPLAY.
# XVFB_PID is the server's process; stop_xvfb ends it.
start_xvfb() {
    local display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1x24" 3>"$display_file" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then
        rm -f "$display_file"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(cat "$display_file")"
    rm -f "$display_file"
}

stop_xvfb() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

# wait_for_window TITLE SECONDS: the window id of the first window showing TITLE.
wait_for_window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
