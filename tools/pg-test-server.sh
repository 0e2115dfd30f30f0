#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests of the clinic store, listening on a unix socket
# inside its own folder only (no TCP port, so nothing else on the machine can reach it and no
# free port has to be found). PostgreSQL refuses to run as root: as root the cluster runs as
# the unprivileged user "nobody".
#
#   pg-test-server.sh start DIR   creates the cluster in DIR when it has none, starts it and
#                                 prints its connection URI (also kept in DIR/uri)
#   pg-test-server.sh stop DIR    stops it (the data stays; start brings it back)
#   pg-test-server.sh run CMD...  a fresh cluster in a temporary folder for one command, with
#                                 ANALOGIE_TEST_PG (the URI) and ANALOGIE_TEST_PG_DIR set; the
#                                 cluster is stopped and removed however the command ends
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${PG_BIN:-/usr/lib/postgresql/15/bin}"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

start() {
  local dir="$1"
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; fi
  chmod 0700 "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    # Trust on the socket only: the socket lives in a folder no other user can enter.
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=120" \
    start >/dev/null || { tail -n 20 "$dir/server.log" >&2; exit 1; }
  local uri="postgresql://postgres@/postgres?host=$dir"
  echo "$uri" >"$dir/uri"
  echo "$uri"
}

stop() {
  local dir="$1"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
  fi
}

case "${1:-}" in
  start) start "${2:?usage: $0 start DIR}" ;;
  stop) stop "${2:?usage: $0 stop DIR}" ;;
  run)
    shift
    [ $# -gt 0 ] || { echo "usage: $0 run COMMAND..." >&2; exit 2; }
    dir="$(mktemp -d /tmp/analogie-pg.XXXXXX)"
    cleanup() {
      "$here/pg-test-server.sh" stop "$dir" || true
      rm -rf "$dir"
    }
    trap cleanup EXIT
    trap 'exit 130' INT TERM
    ANALOGIE_TEST_PG="$(start "$dir")"
    export ANALOGIE_TEST_PG ANALOGIE_TEST_PG_DIR="$dir"
    echo "PostgreSQL test server: $ANALOGIE_TEST_PG"
    "$@"
    ;;
  *)
    echo "usage: $0 start DIR | stop DIR | run COMMAND..." >&2
    exit 2
    ;;
esac
