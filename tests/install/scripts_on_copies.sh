#!/bin/sh
# Every shipped script runs through tools/run-host on a copy of the demo
# configuration under the build folder: nothing is written into the source tree
# or the user's home, and a script that saves rights leaves the next run's store
# as the demo has it.
#   scripts_on_copies.sh SOURCE-FOLDER BUILD-FOLDER
set -eu
source=$1 build=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# What git sees of the folders the demo comes from (other tests may run meanwhile
# and write elsewhere).
listing() { git -C "$source" status --porcelain --untracked-files=all -- config scripts 2>/dev/null || true; }
listing > "$dir/before"
mkdir "$dir/home"
for script in "$source"/scripts/*.kvs; do
  env -i PATH=/usr/bin:/bin HOME="$dir/home" KOVE_PASSWORD=demo-clave \
    "$source/tools/run-host" "$build" "$script" > "$dir/out" 2>&1 || fail "$script: $(tail -5 "$dir/out")"
  [ -f "$build/run/$(basename "$script" .kvs)/demo-rights.db" ] || fail "$script: no store of its own"
done
listing > "$dir/after"
cmp -s "$dir/before" "$dir/after" || fail "the source tree changed: $(diff "$dir/before" "$dir/after")"
[ -z "$(ls -A "$dir/home")" ] || fail "written in the home folder: $(cd "$dir/home" && find .)"
echo "scripts on copies: all passed"
