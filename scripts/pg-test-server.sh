#!/usr/bin/env bash
# A private, throw-away PostgreSQL server for the tests.
#
#   scripts/pg-test-server.sh start DIR   makes a cluster in DIR and starts it; prints the socket folder
#   scripts/pg-test-server.sh stop DIR    stops it and removes DIR
#
# The server listens on a Unix socket in DIR only (no TCP port) and trusts its
# local connections: it exists for one test run and holds nothing else. It runs
# as an unprivileged user, since PostgreSQL refuses to run as root.
# LUMISKOP_PG_SERVER_OPTIONS adds server settings after the script's own (the
# benchmarks give "-c fsync=on": they measure a server that writes durably).
# With LUMISKOP_PG_PASSWORD set, the server asks every login for a password
# (SCRAM) and the superuser postgres has that one.
#
#   scripts/pg-test-server.sh restart DIR  restarts it (ends every session)
#   scripts/pg-test-server.sh down DIR     stops it, keeping its cluster
#   scripts/pg-test-server.sh up DIR       starts a stopped one again
set -euo pipefail

command=${1:?start or stop}
dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

run_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=postgres --regid=postgres --clear-groups -- "$@"
    else
        "$@"
    fi
}

case "$command" in
start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres:postgres "$dir"
    fi
    chmod 700 "$dir"
    auth=(-A trust)
    if [ -n "${LUMISKOP_PG_PASSWORD:-}" ]; then
        printf '%s\n' "$LUMISKOP_PG_PASSWORD" >"$dir/pwfile"
        if [ "$(id -u)" -eq 0 ]; then
            chown postgres:postgres "$dir/pwfile"
        fi
        auth=(-A scram-sha-256 --pwfile="$dir/pwfile")
    fi
    run_as_owner "$bin/initdb" -D "$dir/data" -U postgres "${auth[@]}" -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    rm -f "$dir/pwfile"
    echo "-k $dir -c listen_addresses='' -c fsync=off -c max_connections=200 ${LUMISKOP_PG_SERVER_OPTIONS:-}" >"$dir/options"
    run_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$(cat "$dir/options")" start >/dev/null
    # Test programs run as other users: let them reach the socket folder.
    chmod 711 "$dir"
    echo "$dir"
    ;;
restart)
    run_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -m fast -o "$(cat "$dir/options")" restart >/dev/null
    ;;
down)
    run_as_owner "$bin/pg_ctl" -D "$dir/data" -w -m fast stop >/dev/null
    ;;
up)
    run_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$(cat "$dir/options")" start >/dev/null
    ;;
stop)
    if [ -d "$dir/data" ]; then
        run_as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop|restart|down|up DIR" >&2
    exit 2
    ;;
esac
