#!/bin/sh
# --explain-rights answers as the menu does: for a table of users, groups and
# requests, the real menu is opened (script mode, headless) and what it shows,
# row by row and control by control, is compared with what --explain-rights says.
# The same table runs on a store file and on a rights server (run by
# with_postgres.sh, whose role owns the database).
#   host_explain_rights.sh KOVE-HOST SOURCE-FOLDER file|server
set -eu
host=$1
source=$2
backend=$3
. "$source/tests/suite/host_in_folder.sh"

cat > checks-on.ini <<'EOF'
[user ana]
rights = Kove:TreeApp 1 1 1 0
allow = ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA, WEK045
[user beto]
allow = Kove:TreeApp, HUP:BRWTHY, HUP:GENAYUDA
[user carla]
rights = Kove:TreeApp 0 1 0 0
allow = ZAPLO
[user dario]
allow = HUP:BRWTHY, ZAPLO
[user José]
rights = Kove:TreeApp 0 0 0 1
allow = AYUDASDELSISTEMA, HUP:TREEAYUDA
[procedure Kove:TreeApp]
options = 1
control = ?Button1, ADM, "0 "
control = ?Button1, OPE, "1 "
control = ?Button7, OPE, 1D
control = ?loc:find, AUD, 1
control = ?Button8, AUD, 2D
control = ?Button4, ADM, 1d
EOF
sed 's/^options = 1$/options = 0/' checks-on.ini > checks-off.ini

if [ "$backend" = server ]; then
  sql "DROP SCHEMA IF EXISTS kove CASCADE"
  for role in ana beto carla dario José; do sql "DROP ROLE IF EXISTS \"$role\""; done
  rights="server = application_name=kove_explain_test"
  printf '[rights]\n%s\n' "$rights" > owner.ini
  "$host" --init-server --config owner.ini > /dev/null || fail "--init-server"
  for role in ana beto carla dario José; do sql "CREATE ROLE \"$role\" LOGIN PASSWORD 'clave' IN ROLE kove_desktop"; done
  sql "GRANT kove_security TO ana"
  load() { "$host" --load-rights "$1" --config owner.ini > /dev/null || fail "--load-rights $1"; }
else
  rights="store = $dir/rights.db"
  load() { "$host" --load-rights "$1" --store rights.db > /dev/null || fail "--load-rights $1"; }
  load checks-on.ini
  for user in ana beto carla dario José; do
    printf 'clave\n' | "$host" --set-password "$user" --store rights.db || fail "--set-password $user"
  done
fi

# The rows a menu's show prints for its tree (depth and text), and what it does
# to each of the five controls.
menu_rows() { sed -n 's/^  row [0-9]* \[.\] depth \([0-9]*\) "\(.*\)"$/\1 \2/p' "$1"; }
menu_controls() {
  sed -n 's/^field [0-9]* \(?Button1\|?loc:find\|?Button7\|?Button4\|?Button8\) .*/\1 &/p' "$1" | while read -r name line; do
    case "$line" in
      *" hidden "*) echo "$name hidden" ;;
      *" disabled "*) echo "$name disabled" ;;
      *) echo "$name as it is" ;;
    esac
  done
}
# The same as --explain-rights says them: the shown rows of its option table and
# the menu column of its control table, cut at the columns its headers start.
explained_rows() {
  awk '/^row +shown +depth +option/ { on = 1; o = index($0, "option"); k = index($0, "key"); next }
       on && $0 == "" { exit }
       on && $2 == "yes" { t = substr($0, o, k - o); sub(/ +$/, "", t); print $3 " " t }' "$1"
}
explained_controls() {
  awk '/^control +answer +asks +menu +from/ { on = 1; m = index($0, "menu"); f = index($0, "from"); next }
       on { t = substr($0, m, f - m); sub(/ +$/, "", t); print $1 " " t }' "$1"
}

# user group request opens rows: the menu must open (or refuse) and show that many
# rows; both sides are then compared line by line.
cases_on='ana ADM 0 yes 30
ana OPE 0 yes 30
beto OPE 0 yes 26
carla AUD 2 yes 26
carla AUD 0 yes 26
dario ADM 0 no 0
José OPE 0 yes 26'
cases_off='ana OPE 0 yes 30
beto OPE 0 yes 28'

run_cases() {
  echo "$2" | while read -r user group request opens count; do
    what="$user/$group/request $request ($1)"
    printf '[glo]\nusuario = %s\n[wek]\naplicacion = HOJASVIDA\ngrupo = %s\n[menu]\nrequest = %s\n[rights]\n%s\n' \
      "$user" "$group" "$request" "$rights" > session.ini
    if [ "$opens" = yes ]; then printf 'open\nshow\n' > menu.kvs; else printf 'open refused\n' > menu.kvs; fi
    KOVE_PASSWORD=clave "$host" --script menu.kvs --config session.ini > menu.out 2> menu.err \
      || fail "$what: the menu: $(cat menu.err)"
    # A user explains his own rights here as the server's role of that name.
    PGUSER=$user PGPASSWORD=clave "$host" --explain-rights "$user" --config session.ini > explained.out 2> explained.err \
      || fail "$what: --explain-rights: $(cat explained.err)"
    menu_rows menu.out > menu.rows
    explained_rows explained.out > explained.rows
    [ "$(wc -l < menu.rows)" -eq "$count" ] || fail "$what: the menu shows $(wc -l < menu.rows) rows, not $count"
    diff menu.rows explained.rows > rows.diff || fail "$what: rows differ (menu < > explained): $(cat rows.diff)"
    if [ "$opens" = yes ]; then
      grep -q '^menu Kove:TreeApp: opens, key granted' explained.out || fail "$what: $(sed -n 3p explained.out)"
      menu_controls menu.out > menu.controls
      explained_controls explained.out > explained.controls
      [ "$(wc -l < menu.controls)" -eq 5 ] || fail "$what: controls: $(cat menu.controls)"
      diff menu.controls explained.controls > controls.diff \
        || fail "$what: controls differ (menu < > explained): $(cat controls.diff)"
    else
      grep -q '^menu Kove:TreeApp: does not open, key not granted$' explained.out \
        || fail "$what: $(sed -n 3p explained.out)"
      grep -q '^GlobalResponse' menu.out || fail "$what: the menu did not refuse: $(cat menu.out)"
    fi
  done
}

[ "$backend" = server ] && load checks-on.ini
run_cases "checks on" "$cases_on"
# What the rows say of the keys, and what the controls' answers ask.
grep -q "^30   *no  *3  *Generar Ayuda sobre\.\.\.  *HUP:GENAYUDA  *key not granted$" explained.out \
  || fail "José's help generator: $(grep '^30 ' explained.out)"
grep -q "^27   *yes  *2  *Ayuda  *AYUDASDELSISTEMA  *key granted, bytes 0 0 0 0$" explained.out \
  || fail "José's help: $(grep '^27 ' explained.out)"
PGUSER=carla PGPASSWORD=clave "$host" --explain-rights carla --group AUD --config session.ini > carla.out \
  || fail "--explain-rights carla"
grep -q '^?Button8  *"2D"  *disabled on change  *as it is  *set for the group$' carla.out \
  || fail "carla's ?Button8: $(grep '^?Button8' carla.out)"
grep -q '^?Button1  *"0 "  *unrestricted  *as it is  *none set for the group: unrestricted$' carla.out \
  || fail "carla's ?Button1: $(grep '^?Button1' carla.out)"
grep -q '^1  *yes  *1  *Administracion  *ZAPLO  *branch key ZAPLO granted, bytes 0 0 0 0; key granted, bytes 0 0 0 0$' \
  carla.out || fail "carla's administration: $(grep '^1 ' carla.out)"

load checks-off.ini
run_cases "checks off" "$cases_off"
grep -q '^per-option checks: off (LEERSPR Kove:TreeApp answers "0", set in the store)$' explained.out \
  || fail "the switch: $(grep '^per-option' explained.out)"
grep -q '^?Button1  *-  *unrestricted  *as it is  *not asked: per-option checks off$' explained.out \
  || fail "a control with checks off: $(grep '^?Button1' explained.out)"
grep -q '^30  *yes  *3  *Generar Ayuda sobre\.\.\.  *HUP:GENAYUDA  *per-option checks off$' explained.out \
  || fail "an option with checks off: $(grep '^30 ' explained.out)"

# Whether the user can sign on at all, as the sign-on reads the store file: a
# password set or not, a lock and until when (the one its audit records). A
# server's sign-on is its own.
if [ "$backend" = file ]; then
  { cat checks-off.ini; printf '[user elena]\nallow = ZAPLO\n'; } > with-elena.ini
  load with-elena.ini
  printf '[glo]\nusuario = carla\n[rights]\n%s\n[signon]\ndeny = 1\n' "$rights" > carla.ini
  printf 'open\n' > open.kvs
  if KOVE_PASSWORD=mala "$host" --script open.kvs --config carla.ini > /dev/null 2>&1; then fail "a wrong password signed on"; fi
  until=$("$host" --rights-history --user carla --store rights.db | awk -F '\t' '$5 == "lock" { print substr($12, 7) }')
  [ -n "$until" ] || fail "carla was not locked"
  signon_cases="ana|sign-on: password set, not locked
elena|sign-on: refused, no password set (kove-host --set-password gives one)
carla|sign-on: refused, password set, locked until $until UTC after failed sign-ons"
else
  signon_cases="ana|sign-on: the server's (the user signs on as a login role of it)"
fi
echo "$signon_cases" | while IFS='|' read -r user line; do
  PGUSER=ana PGPASSWORD=clave "$host" --explain-rights "$user" --config session.ini > signon.out \
    || fail "--explain-rights $user"
  [ "$(sed -n 2p signon.out)" = "$line" ] || fail "$user's sign-on: '$(sed -n 2p signon.out)', not '$line'"
done

# A text rights file: the same answers, each said with the line that gives it.
if [ "$backend" = file ]; then
  rights="file = $dir/checks-on.ini"
  run_cases "rights file" "$cases_on"
  grep -qxF 'sign-on: not checked (a rights file holds no passwords)' explained.out \
    || fail "rights file: $(sed -n 2p explained.out)"
  for line in 'menu Kove:TreeApp: opens, key granted at line 12, bytes 0 0 0 1 (A_ADI A_MOD A_BOR A_VERONLY)' \
      'per-option checks: on (LEERSPR Kove:TreeApp answers "1", set at line 15)'; do
    grep -qxF "$line" explained.out || fail "rights file: no line '$line': $(head -3 explained.out)"
  done
  grep -q '^27  *yes  *2  *Ayuda  *AYUDASDELSISTEMA  *key granted at line 13, bytes 0 0 0 0$' explained.out \
    || fail "rights file: $(grep '^27 ' explained.out)"
  grep -q '^?Button1  *"1 "  *hidden  *hidden  *set for the group at line 17$' explained.out \
    || fail "rights file: $(grep '^?Button1' explained.out)"
fi

# Errors: a user the rights do not know, a store that is not there, a group too
# long, each with its reason and exit 2, printing nothing on stdout.
expect_refused() {
  reason=$1
  shift
  status=0
  "$@" > out 2> err || status=$?
  [ "$status" = 2 ] || fail "$*: exit $status, not 2: $(cat err)"
  grep -q -- "$reason" err || fail "$*: no reason given: $(cat err)"
  [ ! -s out ] || fail "$*: printed $(cat out)"
}
expect_refused "nadie holds no key in" "$host" --explain-rights nadie --config session.ini
expect_refused "holds more than 4 characters" "$host" --explain-rights ana --group ADMIN --config session.ini
if [ "$backend" = server ]; then
  # The server's grants decide what a desktop may read: another user's keys are
  # not its to read, so it is told so, not shown a user without rights.
  PGUSER=beto PGPASSWORD=clave expect_refused "ana holds no key in server" "$host" --explain-rights ana --config session.ini
  PGUSER=ana PGPASSWORD=clave "$host" --explain-rights beto --group OPE --config session.ini > admin.out \
    || fail "a security administrator explains another user"
  grep -q "^1  *no  *1  *Administracion  *ZAPLO  *its branch's key ZAPLO is not granted$" admin.out \
    || fail "the administrator's view of beto: $(grep '^1 ' admin.out)"
else
  expect_refused "rights store $dir/none.db does not exist" "$host" --explain-rights ana --store "$dir/none.db"
  [ ! -e "$dir/none.db" ] || fail "a missing store was made"
fi
echo "--explain-rights on a $backend: all passed"
