#!/bin/sh
# kove-host run as a program: what it does with arguments and script files it
# cannot use, and how a script that leaves a message box open ends.
# usage: kove_host_runs.sh KOVE-HOST SCRATCH-FOLDER
set -u
host=$1
scratch=$2
mkdir -p "$scratch"
KOVE_PASSWORD=demo-clave
export KOVE_PASSWORD
failed=0

# expect NAME EXIT-CODE TEXT -- ARGUMENTS...: the run exits with EXIT-CODE and
# prints TEXT (on stdout or stderr).
expect() {
  name=$1 code=$2 text=$3
  shift 4
  out=$("$host" "$@" 2>&1)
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
exit $failed
