#!/bin/sh
# kove-host --grant and --revoke: one table of cases on a store file or on a
# rights server (run by with_postgres.sh, whose role owns the database), then
# the audit they left, and a change whose audit record fails leaving nothing.
# demo is a security administrator (WEK045 in the store; kove_security on the
# server), consulta is not.
#   host_key_grants.sh KOVE-HOST SOURCE-FOLDER file|server
set -eu
host=$1
source=$2
backend=$3
. "$source/tests/suite/host_in_folder.sh"

if [ "$backend" = server ]; then
  sql "DROP SCHEMA IF EXISTS kove CASCADE; DROP ROLE IF EXISTS demo; DROP ROLE IF EXISTS consulta"
  sed 's/^store = .*/server = application_name=kove_host_test/; /^seed/d' "$source/config/demo.ini" > demo.ini
  # A server of version 1, before these functions, is migrated by its owner.
  "$host" --init-server --config demo.ini > /dev/null || fail "--init-server"
  sql "DROP FUNCTION kove.grant_key, kove.revoke_key; UPDATE kove.schema_version SET version = 1"
  if "$host" --dump-rights - --config demo.ini > /dev/null 2> err; then fail "a store of version 1 was read"; fi
  grep -q "schema version 1, older than this program's 2: run .kove-host --init-server" err || fail "$(cat err)"
  "$host" --init-server --config demo.ini > out || fail "--init-server from version 1"
  grep -q "schema kove migrated from version 1 to 2" out || fail "no word of it: $(cat out)"
  "$host" --load-rights "$source/config/demo-rights.ini" --config demo.ini > /dev/null || fail "--load-rights"
  sql "CREATE ROLE demo LOGIN PASSWORD 'clave-demo' IN ROLE kove_security"
  sql "CREATE ROLE consulta LOGIN PASSWORD 'clave-consulta' IN ROLE kove_desktop"
else
  sed 's/^store = .*/store = rights.db/; /^seed/d' "$source/config/demo.ini" > demo.ini
  "$host" --load-rights "$source/config/demo-rights.ini" --config demo.ini > /dev/null || fail "--load-rights"
  printf 'clave-demo\n' | "$host" --set-password demo --config demo.ini || fail "--set-password demo"
  printf 'clave-consulta\n' | "$host" --set-password consulta --config demo.ini || fail "--set-password consulta"
fi
sed 's/^usuario = demo$/usuario = consulta/' demo.ini > consulta.ini

# as USER PASSWORD CODE EXPECTED ARGS...: the command signed on as USER exits
# with CODE; with 0 its output is the line EXPECTED, else stderr holds it.
as() {
  user=$1 password=$2 code=$3 expected=$4
  shift 4
  status=0
  KOVE_PASSWORD=$password "$host" "$@" --config "$user.ini" > out 2> err || status=$?
  [ "$status" = "$code" ] || fail "$*: exit $status, not $code: $(cat out err)"
  if [ "$code" = 0 ]; then
    [ "$(cat out)" = "$(printf "$expected")" ] || fail "$*: printed '$(cat out)', not '$expected'"
  else
    grep -qF -- "$expected" err || fail "$*: said '$(cat err)', not '$expected'"
    [ ! -s out ] || fail "$*: printed '$(cat out)'"
  fi
}
records() { "$host" --rights-history --config demo.ini | grep -c .; }

before=$(records)
as demo clave-demo 0 'key\tCONSULTA\tZAPLO\tgranted\t0 0 0 0' --grant consulta ZAPLO
as demo clave-demo 0 'no change: CONSULTA holds ZAPLO with 0 0 0 0' --grant Consulta zaplo
as demo clave-demo 0 'key\tCONSULTA\tZAPLO\tchanged\t0 0 0 0 -> 1 0 1 0' --grant consulta ZAPLO 1 0 1 0
as demo clave-demo 0 'no change: CONSULTA holds ZAPLO with 1 0 1 0' --grant consulta ZAPLO
as consulta clave-consulta 3 'security administrator' --grant consulta WEK045
as consulta clave-consulta 3 'security administrator' --revoke demo WEK045
as consulta clave-consulta 3 'security administrator' --grant consulta ZAPLO 1 1 1 1
as demo clave-demo 2 "no option of the menu asks for the key 'NOMINA:PAGOS': give --any-key" --grant consulta NOMINA:PAGOS
as demo clave-demo 0 'key\tCONSULTA\tNOMINA:PAGOS\tgranted\t0 0 0 1' --grant consulta NOMINA:PAGOS 0 0 0 1 --any-key
as demo clave-demo 2 "bad byte '256' (0 to 255)" --grant consulta ZAPLO 1 256 1 0
as demo clave-demo 2 "bad byte 'x' (0 to 255)" --grant consulta ZAPLO 1 x 1 0
as demo clave-demo 2 "invalid option '-1' (a rights byte is 0 to 255)" --grant consulta ZAPLO 1 -1 1 0
as demo clave-demo 2 'four bytes or none' --grant consulta ZAPLO 1 1 1
as demo clave-demo 2 "user name longer than 100 characters" --grant "$(printf '%0101d' 0)" ZAPLO
as demo otra-clave 3 'sign-on refused for demo' --grant consulta ZAPLO 0 0 0 0
as demo clave-demo 0 'key\tCONSULTA\tZAPLO\trevoked\t1 0 1 0' --revoke consulta ZAPLO
as demo clave-demo 1 'CONSULTA does not hold ZAPLO: nothing was revoked' --revoke consulta ZAPLO
as demo clave-demo 2 '--revoke takes USER KEY' --revoke consulta ZAPLO 1 1 1 1
"$host" --dump-rights - --config demo.ini > rights.txt
grep -q '^rights = NOMINA:PAGOS 0 0 0 1$' rights.txt || fail "the grant is not in the store: $(cat rights.txt)"
if "$host" --rights-report users --config demo.ini | grep -q '^CONSULTA  *ZAPLO '; then fail "the revoke is not in the store"; fi

# Only the four changes are in the audit, each with who, where from, and the
# key's bytes before and after; a file records the failed sign-on too.
"$host" --rights-history --config demo.ini | awk -F '\t' '$5 == "grant" || $5 == "revoke"' > audit
machine=$(uname -n)
awk -F '\t' -v m="$machine" '$3 != m { exit 1 }' audit || fail "the audit does not say where from: $(cat audit)"
cut -f 2,4,5,9- audit > changes
printf '%s\n' 'DEMO	kove-host --grant	grant	CONSULTA	ZAPLO		0 0 0 0' \
  'DEMO	kove-host --grant	grant	CONSULTA	ZAPLO	0 0 0 0	1 0 1 0' \
  'DEMO	kove-host --grant	grant	CONSULTA	NOMINA:PAGOS		0 0 0 1' \
  'DEMO	kove-host --revoke	revoke	CONSULTA	ZAPLO	1 0 1 0	' | cmp - changes || fail "the audit: $(cat changes)"
# The refused ones: a store file records who asked what, from where, as the
# history shows it; a server refuses in the transaction it rolls back, so it
# keeps nothing of them (the client's system log does).
"$host" --rights-history --config demo.ini | awk -F '\t' '$5 == "refused"' > refused
if [ "$backend" = file ]; then
  awk -F '\t' -v m="$machine" '$3 != m { exit 1 }' refused || fail "a refusal does not say where from: $(cat refused)"
  cut -f 2,4,5,9- refused > asked
  printf '%s\n' 'CONSULTA	kove-host --grant	refused	CONSULTA	WEK045		grant' \
    'CONSULTA	kove-host --revoke	refused	DEMO	WEK045		revoke' \
    'CONSULTA	kove-host --grant	refused	CONSULTA	ZAPLO		grant 1 1 1 1' | cmp - asked || fail "the refusals: $(cat asked)"
  "$host" --rights-history --user consulta --config demo.ini | grep -q '	refused	.*	DEMO	WEK045		revoke$' ||
    fail "--rights-history --user does not show the refused revoke"
  others=$((1 + 3))  # the failed sign-on, the refusals
else
  [ ! -s refused ] || fail "the server kept a refusal: $(cat refused)"
  others=0
fi
[ "$(records)" = $((before + 4 + others)) ] || fail "the audit holds other records: $("$host" --rights-history --config demo.ini)"

# A change whose audit record cannot be written is not made. On a store file
# the rollback of every statement is tested where a connection can be made to fail.
if [ "$backend" = server ]; then
  # The functions are the server's own check: a desktop may not even call them.
  for call in "kove.grant_key('CONSULTA', 'WEK045', NULL, 'm', 'p')" "kove.revoke_key('DEMO', 'WEK045', 'm', 'p')"; do
    if PGUSER=consulta PGPASSWORD=clave-consulta sql "SELECT * FROM $call" 2> err; then fail "a desktop ran $call"; fi
    grep -q "permission denied" err || fail "$call: $(cat err)"
  done
  sql "ALTER TABLE kove.audit ADD CONSTRAINT no_grants CHECK (action <> 'grant') NOT VALID"
  as demo clave-demo 2 'no_grants' --grant consulta ZAPLO
  sql "ALTER TABLE kove.audit DROP CONSTRAINT no_grants"
  "$host" --dump-rights - --config demo.ini | cmp - rights.txt || fail "a grant without its record changed the store"
  [ "$(records)" = $((before + 4)) ] || fail "a failed grant left a record"
fi
echo "host key grants ($backend): all passed"
