#!/bin/sh
# Runs a test program against a PostgreSQL cluster of its own, made and dropped
# by pg_virtualenv (postgresql-common). Skips (77) only when that is missing.
set -eu
if ! command -v pg_virtualenv >/dev/null 2>&1 || ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  echo "SKIPPED: PostgreSQL is not installed (tools/install-deps installs postgresql and postgresql-common)" >&2
  exit 77
fi
exec pg_virtualenv "$@" </dev/null
