#!/bin/sh
# An installed tree runs from an empty folder, with its configuration in
# $XDG_CONFIG_HOME and no variable naming the source or build tree; it has the
# layout and run paths of a package. The tree is a build installed into a prefix
# of its own, or the Debian package unpacked:
#   installed_host.sh cmake CMAKE BUILD-FOLDER BINDIR LIBDIR DATADIR FOLDER...
#   installed_host.sh deb PACKAGE BINDIR LIBDIR DATADIR FOLDER...
# BINDIR, LIBDIR (the private one) and DATADIR are relative to the prefix; the
# FOLDERs (the source and build trees) must not be named by the run.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

case $1 in
  cmake)
    prefix=$dir/prefix
    "$2" --install "$3" --prefix "$prefix" > "$dir/install.log" || { cat "$dir/install.log"; fail "cmake --install"; }
    shift 3 ;;
  deb)
    dpkg-deb -x "$2" "$dir/root" || fail "dpkg-deb -x $2"
    prefix=$dir/root/usr
    shift 2 ;;
  *) fail "usage: installed_host.sh cmake|deb ..." ;;
esac
bindir=$1 libdir=$2 datadir=$3
shift 3

# Programs where programs go, libraries in the private folder, nothing of the tests.
for program in kove-host ZaPLO.exe; do
  [ -x "$prefix/$bindir/$program" ] || fail "$bindir/$program not installed"
done
[ "$(ls "$prefix/$bindir" | sort | tr '\n' ' ')" = "ZaPLO.exe kove-host " ] \
  || fail "more than the programs in $bindir: $(ls "$prefix/$bindir")"
find "$prefix" -name 'test_*' -o -name 'bench_*' -o -name '*fixture*' | grep . && fail "tests installed"
[ -f "$prefix/$libdir/libkove.so.0" ] || fail "no libkove.so.0 in $libdir"
readelf -d "$prefix/$libdir/libkove.so.0" | grep -q 'SONAME.*\[libkove\.so\.0\]' || fail "libkove's SONAME"

# Every run path is $ORIGIN-relative: none names a build folder or the current one.
# The programs look in the private folder, the libraries beside themselves.
private=$(realpath -m --relative-to="$prefix/$bindir" "$prefix/$libdir")
check_runpath() {
  runpath=$(readelf -d "$1" | sed -n 's/.*(R.*PATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in
    "" | "$2") ;;
    *) fail "$1: run path '$runpath'" ;;
  esac
}
for file in "$prefix/$bindir"/*; do check_runpath "$file" "\$ORIGIN/$private"; done
for file in "$prefix/$libdir"/*.so*; do check_runpath "$file" '$ORIGIN'; done

# The user's configuration, made from the installed example.
config=$dir/config/kove
mkdir -p "$config" "$dir/home" "$dir/empty"
cp "$prefix/$datadir/kove/examples/demo.ini" "$config/kove.ini"
cp "$prefix/$datadir/kove/examples/demo-rights.ini" "$config/"
script=$prefix/$datadir/kove/examples/scripts/demo.kvs
cd "$dir/empty"
env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" KOVE_PASSWORD=demo-clave \
  "$prefix/$bindir/kove-host" --script "$script" > "$dir/out" 2> "$dir/err" \
  || fail "the installed host: $(cat "$dir/err")"
grep -q "$(printf 'O_VERIFI\tdemo\tHOJASVIDA\tKove:TreeApp\t1')" "$dir/out" || fail "the menu was not granted"
[ -z "$(ls -A "$dir/empty")" ] || fail "written in the current folder: $(ls -A "$dir/empty")"
[ -f "$config/demo-rights.db" ] || fail "the store is not beside the configuration"
for tree in "$@"; do
  if grep -qF "$tree" "$dir/out" "$dir/err"; then fail "the run names $tree"; fi
done
echo "installed host: all passed"
