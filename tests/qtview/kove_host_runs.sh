#!/bin/sh
# kove-host run as a program: what it does with arguments and script files it
# cannot use, how a script that leaves a message box open ends, and window mode
# started where there is no display.
# usage: kove_host_runs.sh KOVE-HOST SOURCE-FOLDER
set -u
host=$1
source=$2
# A folder of its own, where the host runs on a copy of the demo configuration:
# nothing it writes lands in the source tree or the user's home.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$source/config" "$scratch/config"
cd "$scratch"
XDG_CONFIG_HOME=$scratch/xdg XDG_DATA_HOME=$scratch/xdg XDG_STATE_HOME=$scratch/xdg
export XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
KOVE_PASSWORD=demo-clave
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
  out=$(env $with "$host" --config "$scratch/config/demo.ini" "$@" 2>&1)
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
# A recording is written as it goes, to a regular file or a new one only: a link
# is not followed, a FIFO never holds the host, a device is refused.
echo victim > "$scratch/victim"
ln -sf "$scratch/victim" "$scratch/link.kvs"
rm -f "$scratch/fifo.kvs" && mkfifo "$scratch/fifo.kvs"
export QT_QPA_PLATFORM=offscreen
expect "record through a link" 2 "link.kvs: cannot be written: it is a symbolic link" -- --record "$scratch/link.kvs"
expect "record into a FIFO" 2 "fifo.kvs: cannot be written: it is a FIFO" -- --record "$scratch/fifo.kvs"
expect "record into a device" 2 "/dev/full: cannot be written: it is a device" -- --record /dev/full
if [ "$(cat "$scratch/victim")" != victim ]; then echo "FAIL record through a link: its target was written"; failed=1; fi

# An error naming a row prints its control characters escaped, never raw.
printf 'open\nselect ?List1 "\033]0;pwn\007"\n' > "$scratch/row.kvs"
expect "a row's escape is escaped" 1 'no row "\x1B]0;pwn\x07"' -- --script "$scratch/row.kvs"
if "$host" --config "$scratch/config/demo.ini" --script "$scratch/row.kvs" 2>&1 | grep -q "$(printf '\033')"; then
  echo "FAIL a row's escape reached the terminal raw"
  failed=1
fi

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
