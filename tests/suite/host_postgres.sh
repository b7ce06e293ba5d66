#!/bin/sh
# kove-host on a rights server (run by with_postgres.sh, whose role owns the
# database): --init-server by the owner, the rights loaded, and a desktop signed
# on as its own login role, refused with a wrong password or a conninfo that
# names another user.
#   host_postgres.sh KOVE-HOST SOURCE-FOLDER
set -eu
host=$1
source=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
sql() { psql -X -q -v ON_ERROR_STOP=1 -At -c "$1"; }

sql "DROP SCHEMA IF EXISTS kove CASCADE; DROP ROLE IF EXISTS demo"
sed 's/^store = .*/server = application_name=kove_host_test/; /^seed = /d; /^seedpassword = /d' "$source/config/demo.ini" > "$dir/server.ini"

"$host" --init-server --config "$dir/server.ini" > "$dir/out" || fail "--init-server"
grep -q "schema kove created on the rights server, version 2" "$dir/out" || fail "no word of it: $(cat "$dir/out")"
"$host" --init-server --config "$dir/server.ini" > "$dir/out" || fail "--init-server again"
grep -q "nothing to do" "$dir/out" || fail "made twice: $(cat "$dir/out")"
records=$(sql "SELECT count(*) FROM kove.audit")
"$host" --load-rights "$source/config/demo-rights.ini" --dry-run --config "$dir/server.ini" > "$dir/dry" || fail "--dry-run"
[ "$(sql "SELECT count(*) FROM kove.audit")" = "$records" ] || fail "a dry run wrote the audit"
grep -q "$(printf '^key\tDEMO\tKOVE:TREEAPP\tgranted\t1 1 1 0$')" "$dir/dry" || fail "dry run: $(cat "$dir/dry")"
"$host" --load-rights "$source/config/demo-rights.ini" --config "$dir/server.ini" > "$dir/summary" || fail "--load-rights"
head -n -1 "$dir/dry" | cmp - "$dir/summary" || fail "the load's summary differs from its dry run"
"$host" --rights-report users --config "$dir/server.ini" | grep -q '^DEMO  *KOVE:TREEAPP  *1  *1  *1  *0$' \
  || fail "--rights-report users on the server"
if "$host" --backup-store "$dir/copy.db" --config "$dir/server.ini" 2> "$dir/err"; then fail "a server's store was copied"; fi
grep -q "pg_dump --schema=kove" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
[ "$(sql "SELECT count(*) > 0 FROM kove.audit WHERE action = 'load'")" = t ] || fail "the load is not in the audit"

"$host" --rights-history --config "$dir/server.ini" > "$dir/history" || fail "--rights-history"
head -n 1 "$dir/history" | grep -q "^when	who	machine	program	action" || fail "no header: $(head -n 1 "$dir/history")"
grep -q "	load		*	DEMO	KOVE:TREEAPP		1 1 1 0$" "$dir/history" || fail "the load's rows: $(cat "$dir/history")"
if echo clave | "$host" --set-password demo --config "$dir/server.ini" 2> "$dir/err"; then
  fail "a server's password was set"
fi
grep -q "ALTER ROLE" "$dir/err" || fail "no reason given: $(cat "$dir/err")"

sql "CREATE ROLE demo LOGIN PASSWORD 'clave' IN ROLE kove_desktop"
# The password is the user's own, never the environment's administrator's.
KOVE_PASSWORD=clave "$host" --script "$source/scripts/demo.kvs" --config "$dir/server.ini" > "$dir/journal" \
  || fail "the demo script on the server"
grep -q "$(printf 'O_VERIFI\tdemo\tHOJASVIDA\tKove:TreeApp\t1')" "$dir/journal" || fail "the menu was not granted"

# The server refuses the login: a sign-on refused (exit 3), not a store that failed.
status=0
KOVE_PASSWORD=wrong "$host" --script "$source/scripts/demo.kvs" --config "$dir/server.ini" > "$dir/out" 2> "$dir/err" \
  || status=$?
[ "$status" = 3 ] || fail "a wrong password: exit $status: $(cat "$dir/err")"
grep -q "sign-on refused for demo" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
if grep -q O_VERIFI "$dir/out"; then fail "a menu asked for rights after a refused sign-on"; fi

sed 's/^server = .*/server = application_name=kove_host_test user=consulta/' "$dir/server.ini" > "$dir/other.ini"
if KOVE_PASSWORD=clave "$host" --script "$source/scripts/demo.kvs" --config "$dir/other.ini" > /dev/null 2> "$dir/err"; then
  fail "a conninfo naming another user was taken"
fi
grep -q "names the user consulta, not the signed-on user demo" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
sed '/^usuario = /d' "$dir/server.ini" > "$dir/nobody.ini"
if KOVE_PASSWORD=clave "$host" --script "$source/scripts/demo.kvs" --config "$dir/nobody.ini" > /dev/null 2> "$dir/err"; then
  fail "a session without a user was taken"
fi
grep -q "a rights server needs the user who signs on" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
echo "host on a rights server: all passed"
