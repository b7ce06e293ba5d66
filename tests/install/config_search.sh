#!/bin/sh
# Which configuration kove-host takes: --config, else $KOVE_CONFIG, else
# $XDG_CONFIG_HOME/kove/kove.ini, else the system's; none is an error naming where
# it looked. Each configuration names a store of its own that does not exist, so
# the store the refusal names tells which was read.
#   config_search.sh KOVE-HOST SYSTEM-CONFIG
set -eu
host=$1 system=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# configuration NAME: a configuration file NAME.ini whose store is NAME.db.
configuration() {
  mkdir -p "$(dirname "$dir/$1")"
  printf '[rights]\nstore = %s.db\n' "$(basename "$1")" > "$dir/$1.ini"
}
configuration given
configuration variable
configuration xdg/kove/kove
configuration home/.config/kove/kove

# run EXPECTED-STORE ARGUMENTS...: the rights dump names the store it looked for.
run() {
  expected=$1
  shift
  if env -i PATH=/usr/bin:/bin HOME="$dir/home" "$@" --dump-rights - > /dev/null 2> "$dir/err"; then
    fail "$*: a store that does not exist was read"
  fi
  grep -qF "rights store $dir/$expected does not exist" "$dir/err" || fail "$*: $(cat "$dir/err")"
}
run given.db KOVE_CONFIG="$dir/variable.ini" XDG_CONFIG_HOME="$dir/xdg" "$host" --config "$dir/given.ini"
run variable.db KOVE_CONFIG="$dir/variable.ini" XDG_CONFIG_HOME="$dir/xdg" "$host"
run xdg/kove/kove.db XDG_CONFIG_HOME="$dir/xdg" "$host"
run xdg/kove/kove.db KOVE_CONFIG= XDG_CONFIG_HOME="$dir/xdg" "$host"
run home/.config/kove/kove.db "$host"
run home/.config/kove/kove.db XDG_CONFIG_HOME=relative/xdg "$host"

# A configuration named but missing is an error, never a fall back to the next.
if env -i HOME="$dir/home" KOVE_CONFIG="$dir/none.ini" XDG_CONFIG_HOME="$dir/xdg" "$host" --dump-rights - \
    > /dev/null 2> "$dir/err"; then fail "a missing KOVE_CONFIG was passed over"; fi
grep -qF "$dir/none.ini" "$dir/err" || fail "the missing file is not named: $(cat "$dir/err")"

# None anywhere: the places looked at are named (a machine with a system-wide
# configuration cannot show it).
if [ ! -e "$system" ]; then
  status=0
  env -i HOME="$dir/home" XDG_CONFIG_HOME="$dir/empty" "$host" --dump-rights - > /dev/null 2> "$dir/err" || status=$?
  [ "$status" -eq 2 ] || fail "no configuration: exit $status"
  grep -qF "$dir/empty/kove/kove.ini" "$dir/err" || fail "the user's place is not named: $(cat "$dir/err")"
  grep -qF "$system" "$dir/err" || fail "the system's place is not named: $(cat "$dir/err")"
fi
echo "configuration search: all passed"
