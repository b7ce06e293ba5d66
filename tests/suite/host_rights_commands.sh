#!/bin/sh
# kove-host's rights commands and settings: a store round-trips through text, a
# menu runs on a store file, and a server setting with a password is refused
# without being repeated.
#   host_rights_commands.sh KOVE-HOST SOURCE-FOLDER
set -eu
host=$1
source=$2
. "$source/tests/suite/host_in_folder.sh"

"$host" --load-rights "$source/config/demo-rights.ini" --store "$dir/a.db" --dry-run > "$dir/out"
[ ! -e "$dir/a.db" ] || fail "a dry run made the store"
grep -q "$(printf '^key\tDEMO\tKOVE:TREEAPP\tgranted\t1 1 1 0$')" "$dir/out" || fail "dry run: $(cat "$dir/out")"
tail -1 "$dir/out" | grep -q '^dry run: nothing was changed$' || fail "dry run: $(tail -1 "$dir/out")"
"$host" --load-rights "$source/config/demo-rights.ini" --store "$dir/a.db" > "$dir/summary"
head -n -1 "$dir/out" | cmp - "$dir/summary" || fail "the load's summary differs from its dry run"
"$host" --backup-store "$dir/copy.db" --store "$dir/a.db" || fail "--backup-store"
if "$host" --backup-store "$dir/copy.db" --store "$dir/a.db" 2> "$dir/err"; then fail "a backup overwrote a file"; fi
grep -q "exists already" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
"$host" --dump-rights - --store "$dir/copy.db" | grep -q '^rights = KOVE:TREEAPP 1 1 1 0$' || fail "the backup lacks the rights"
"$host" --rights-report users --store "$dir/a.db" | grep -q '^DEMO  *KOVE:TREEAPP  *1  *1  *1  *0$' || fail "--rights-report users"
"$host" --rights-report groups --format csv --store "$dir/a.db" | grep -q "$(printf '^OPE,KOVE:TREEAPP,?BUTTON7,1D,Deshabilitado\r$')" \
  || fail "--rights-report groups --format csv"
"$host" --dump-rights "$dir/a.ini" --store "$dir/a.db"
"$host" --load-rights "$dir/a.ini" --store "$dir/b.db"
"$host" --dump-rights "$dir/b.ini" --store "$dir/b.db"
cmp "$dir/a.ini" "$dir/b.ini" || fail "the text of a store read back differs"
grep -q '^rights = KOVE:TREEAPP 1 1 1 0$' "$dir/a.ini" || fail "demo rights missing from the text"

cp "$source/config/demo-rights.ini" "$dir/"
sed 's/^store = .*/store = seeded.db/' "$source/config/demo.ini" > "$dir/store.ini"
KOVE_PASSWORD=demo-clave "$host" --script "$source/scripts/demo.kvs" --config "$dir/store.ini" > "$dir/journal" \
  || fail "the demo script on a store file"
grep -q "$(printf 'O_VERIFI\tdemo\tHOJASVIDA\tKove:TreeApp\t1')" "$dir/journal" || fail "the menu was not granted"

# Passwords: set from standard input, kept by a load, checked at sign-on, and in
# the audit only as "set".
sed 's/^store = .*/store = a.db/; /^seed/d' "$source/config/demo.ini" > "$dir/a.ini.conf"
printf 'Nueva-clave-1\n' | "$host" --set-password demo --store "$dir/a.db" || fail "--set-password from stdin"
"$host" --load-rights "$source/config/demo-rights.ini" --store "$dir/a.db"
KOVE_PASSWORD=Nueva-clave-1 "$host" --script "$source/scripts/demo.kvs" --config "$dir/a.ini.conf" > /dev/null \
  || fail "the password set did not sign on after a load"
code=0
KOVE_PASSWORD=otra "$host" --script "$source/scripts/demo.kvs" --config "$dir/a.ini.conf" > "$dir/out" 2> "$dir/err" || code=$?
[ "$code" -eq 3 ] || fail "a wrong password exited $code, not 3"
grep -q "sign-on refused for demo" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
[ ! -s "$dir/out" ] || fail "a menu ran after a wrong password: $(head -3 "$dir/out")"
for bad in '\n' 'a\tb\n' "$(printf '%0101d' 0)\n"; do
  if printf "$bad" | "$host" --set-password demo --store "$dir/a.db" 2> "$dir/err"; then fail "a password '$bad' was set"; fi
done
if "$host" --set-password demo --store "$dir/a.db" < /dev/zero 2> "$dir/err"; then fail "a password of NULs was set"; fi
grep -q "control character" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
KOVE_PASSWORD=Nueva-clave-1 "$host" --script "$source/scripts/demo.kvs" --config "$dir/a.ini.conf" > /dev/null \
  || fail "a refused password changed the one set"
if "$host" --set-password demo Nueva --store "$dir/a.db" 2> /dev/null < /dev/null; then
  fail "a password was taken from the command line"
fi

"$host" --rights-history --user demo --store "$dir/a.db" > "$dir/history"
head -1 "$dir/history" | grep -q "$(printf '^when\twho\tmachine\tprogram\taction\tprocedure')" || fail "no header: $(head -1 "$dir/history")"
grep -q "$(printf '\tkove-host --set-password\tpassword\t\t\t\tDEMO\t\t\tset$')" "$dir/history" \
  || fail "no record of the password: $(cat "$dir/history")"
grep -q "$(printf '\tfailure\t\t\t\tDEMO\t\t\twrong password$')" "$dir/history" || fail "no record of the failure"
if grep -q -e Nueva -e argon "$dir/history"; then fail "the history shows a password or hash"; fi
"$host" --rights-history --since 2999-01-01 --store "$dir/a.db" > "$dir/history"
[ "$(wc -l < "$dir/history")" -eq 1 ] || fail "--since left records of other days"
if "$host" --rights-history --since 2024-02-30 --store "$dir/a.db" 2> "$dir/err"; then fail "a day that is not took"; fi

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
# A dump is written whole under a name of its own and renamed into place: never
# over its own store, through a link, into a FIFO (which would block) or a device.
cp "$dir/a.db" "$dir/kept.db"
if "$host" --dump-rights "$dir/a.db" --store "$dir/a.db" 2> "$dir/err"; then fail "the store dumped over itself"; fi
grep -q "a.db: cannot be written: it is $dir/a.db itself" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
cmp "$dir/a.db" "$dir/kept.db" || fail "the store was changed by a dump over it"
ln "$dir/a.db" "$dir/hard.db"
if "$host" --dump-rights "$dir/hard.db" --store "$dir/a.db" 2> "$dir/err"; then fail "the store dumped over a hard link"; fi
sed "s|^store = .*|store = $dir/a.db|; s|^seed = .*||" "$source/config/demo.ini" > "$dir/named.ini"
if "$host" --dump-rights "$dir/a.db" --config "$dir/named.ini" 2> "$dir/err"; then fail "the configuration's store dumped over itself"; fi
if "$host" --dump-rights "$dir/named.ini" --config "$dir/named.ini" 2> "$dir/err"; then fail "the configuration dumped over itself"; fi
cmp "$dir/a.db" "$dir/kept.db" || fail "the store was changed by a dump over it"
echo "victim" > "$dir/victim"
ln -s "$dir/victim" "$dir/link.ini"
if "$host" --dump-rights "$dir/link.ini" --store "$dir/a.db" 2> "$dir/err"; then fail "a dump went through a link"; fi
grep -q "link.ini: cannot be written: it is a symbolic link" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
[ "$(cat "$dir/victim")" = victim ] || fail "the link's target was written"
mkfifo "$dir/fifo"
if "$host" --dump-rights "$dir/fifo" --store "$dir/a.db" 2> "$dir/err"; then fail "a dump went into a FIFO"; fi
grep -q "fifo: cannot be written: it is a FIFO, not a regular file" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
if "$host" --dump-rights /dev/full --store "$dir/a.db" 2> "$dir/err"; then fail "a dump went into a device"; fi
chmod 640 "$dir/a.ini"
"$host" --dump-rights "$dir/a.ini" --store "$dir/b.db" || fail "a dump over an earlier one"
[ "$(stat -c %a "$dir/a.ini")" = 640 ] || fail "a dump changed the mode of the file it replaced"
[ -z "$(find "$dir" -name '.*')" ] || fail "a temporary file was left: $(find "$dir" -name '.*')"

if "$host" --dump-rights - --store "$dir/a.db" > /dev/full 2> "$dir/err"; then fail "a dump to a full stdout"; fi
grep -q "standard output: cannot be written: No space left on device" "$dir/err" || fail "no reason given: $(cat "$dir/err")"

# What the host prints of a name escapes its control characters.
if "$host" --dump-rights - --store "$dir/two
lines.db" 2> "$dir/err"; then fail "a missing store read"; fi
[ "$(wc -l < "$dir/err")" -eq 1 ] || fail "a line break of a store's name was printed: $(cat "$dir/err")"
grep -qF 'two\nlines.db' "$dir/err" || fail "the store's name not escaped: $(cat "$dir/err")"
echo "host rights commands: all passed"
