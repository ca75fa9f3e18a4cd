#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the board's tests, from Debian's postgresql package:
# initdb into a temporary folder, listening on a unix socket in that folder only (no TCP).
#   scripts/board-pg.sh start STATEFILE   writes the connection string to STATEFILE
#   scripts/board-pg.sh stop STATEFILE    stops the cluster and removes its folder
set -euo pipefail
cmd="$1"
state="$2"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[ -x "$bin/initdb" ] || { echo "board-pg: no PostgreSQL server (apt-get install postgresql)" >&2; exit 1; }

as_owner() {  # PostgreSQL refuses to run as root: root runs it as the postgres user
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  dir="$(mktemp -d /tmp/tumblecrag-pg.XXXXXX)"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  user="$( [ "$(id -u)" -eq 0 ] && echo postgres || id -un)"
  as_owner "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c max_connections=200" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  printf 'postgresql:///postgres?host=%s&user=%s\n%s\n' "$dir" "$user" "$dir" >"$state"
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir="$(sed -n 2p "$state")"
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir" "$state"
  ;;
*)
  echo "usage: board-pg.sh start|stop STATEFILE" >&2
  exit 2
  ;;
esac
