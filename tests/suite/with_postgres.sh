#!/bin/sh
# Runs a test program against a PostgreSQL cluster of its own, made and dropped
# by pg_virtualenv (postgresql-common) in a folder of its own (-t, also as root,
# so that runs at the same time do not share one). Skips (77) only when that is
# missing.
set -eu
if ! command -v pg_virtualenv >/dev/null 2>&1 || ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  echo "SKIPPED: PostgreSQL is not installed (tools/install-deps installs postgresql and postgresql-common)" >&2
  exit 77
fi
# pg_virtualenv takes the first free port, which a cluster started at the same
# moment by another run may take too: pick one at random and try again (a few
# times) when the cluster did not come up, never when the tests ran.
started=$(mktemp)
trap 'rm -f "$started"' EXIT
for attempt in 1 2 3 4 5; do
  rm -f "$started"
  PGPORT=$(( 20000 + ($$ * 7919 + attempt * 104729) % 30000 ))
  export PGPORT
  status=0
  pg_virtualenv -t sh -c ': > "$0"; exec "$@"' "$started" "$@" </dev/null || status=$?
  [ -e "$started" ] && exit "$status"
  echo "with_postgres: no cluster on port $PGPORT (attempt $attempt)" >&2
done
exit 1
