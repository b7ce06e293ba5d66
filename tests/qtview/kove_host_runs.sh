#!/bin/sh
# kove-host run as a program: what it does with arguments and script files it
# cannot use, how a script that leaves a message box open ends, and window mode
# started where there is no display.
# usage: kove_host_runs.sh KOVE-HOST SCRATCH-FOLDER
set -u
host=$1
scratch=$2
mkdir -p "$scratch"
KOVE_PASSWORD=clave-de-prueba
export KOVE_PASSWORD
failed=0

# expect NAME EXIT-CODE TEXT -- ARGUMENTS...: the run exits with EXIT-CODE and
# prints TEXT (on stdout or stderr). The environment of the run: $with (env's
# arguments), none when empty.
with=
expect() {
  name=$1 code=$2 text=$3
  shift 4
  # shellcheck disable=SC2086
  out=$(env $with "$host" "$@" 2>&1)
  got=$?
  if [ "$got" -ne "$code" ] || ! printf '%s\n' "$out" | grep -qF -- "$text"; then
    echo "FAIL $name: exit $got (wanted $code), output without '$text':"
    printf '%s\n' "$out" | tail -20
    failed=1
  else
    echo "ok $name"
  fi
}

printf 'open\nkey AltF12\n' > "$scratch/box.kvs"
printf '\357\273\277open\r\n  # indented\r\nclose\r\nwait closed\r\n' > "$scratch/bom.kvs"

expect "empty script name" 2 "usage: kove-host" -- --script ""
expect "a folder" 2 "$scratch: not a regular file" -- --script "$scratch"
expect "a device" 2 "/dev/zero: not a regular file" -- --script /dev/zero
expect "record with a script" 2 "usage: kove-host" -- --record "$scratch/r.kvs" --script "$scratch/bom.kvs"
expect "byte order mark and CRLF" 0 "VORIS.Kill" -- --script "$scratch/bom.kvs"
expect "a box left open is named" 1 "box.kvs: at the end: window" -- --script "$scratch/box.kvs"
expect "a box left open still ends in order" 1 "VORIS.Kill" -- --script "$scratch/box.kvs"

# Window mode wants a display; without one it says how to run without.
with="-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
expect "no display" 2 "no display to open the window on" --
expect "no display: how to run without" 2 "kove-host --script FILE" --
with="-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
expect "no X server for xcb" 2 "kove-host --screenshot FILE.png" --
with="-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
expect "a screenshot needs no display" 0 "" -- --screenshot "$scratch/menu.png"
with=
exit $failed
