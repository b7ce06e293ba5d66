#!/bin/sh
# kove-host's rights commands and settings: a store round-trips through text, a
# menu runs on a store file, and a server setting with a password is refused
# without being repeated.
#   host_rights_commands.sh KOVE-HOST SOURCE-FOLDER
set -eu
host=$1
source=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$host" --load-rights "$source/config/demo-rights.ini" --store "$dir/a.db"
"$host" --dump-rights "$dir/a.ini" --store "$dir/a.db"
"$host" --load-rights "$dir/a.ini" --store "$dir/b.db"
"$host" --dump-rights "$dir/b.ini" --store "$dir/b.db"
cmp "$dir/a.ini" "$dir/b.ini" || fail "the text of a store read back differs"
grep -q '^rights = KOVE:TREEAPP 1 1 1 0$' "$dir/a.ini" || fail "demo rights missing from the text"

sed 's/^store = .*/store = a.db/' "$source/config/demo.ini" > "$dir/store.ini"
KOVE_PASSWORD=clave "$host" --script "$source/scripts/demo.kvs" --config "$dir/store.ini" > "$dir/journal" \
  || fail "the demo script on a store file"
grep -q "$(printf 'O_VERIFI\tdemo\tHOJASVIDA\tKove:TreeApp\t1')" "$dir/journal" || fail "the menu was not granted"

printf '[rights]\nserver = host=db password=s3cr3t\n' > "$dir/server.ini"
if "$host" --dump-rights - --config "$dir/server.ini" 2> "$dir/err"; then fail "a password was taken"; fi
grep -q "must not hold a password" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
if grep -q s3cr3t "$dir/err"; then fail "the password was repeated"; fi

printf '[rights]\nfile = r.ini\nstore = a.db\n' > "$dir/both.ini"
if "$host" --config "$dir/both.ini" --script /dev/null 2> "$dir/err"; then fail "two rights settings taken"; fi
grep -q "more than one of file, store and server" "$dir/err" || fail "no reason given: $(cat "$dir/err")"

if "$host" --dump-rights - --store "$dir/none.db" 2> "$dir/err"; then fail "a missing store read"; fi
grep -q "does not exist" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
# A schema version no program writes (-1: user_version, big-endian at byte 60).
cp "$dir/a.db" "$dir/minus.db"
printf '\377\377\377\377' | dd of="$dir/minus.db" bs=1 seek=60 conv=notrunc 2> /dev/null
status=0
"$host" --dump-rights - --store "$dir/minus.db" > /dev/null 2> "$dir/err" || status=$?
[ "$status" = 2 ] || fail "a store of version -1 ended with $status: $(cat "$dir/err")"
grep -q "has schema version -1, which no kove-host writes" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
echo "host rights commands: all passed"
