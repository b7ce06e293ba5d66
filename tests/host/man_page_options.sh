#!/bin/sh
# The manual page names every long option the host takes, as its --help lists
# them from the option table, and no option the host does not take.
#   man_page_options.sh KOVE-HOST MAN-PAGE
set -eu
host=$1
page=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$host" --help > "$dir/help" || fail "kove-host --help"
sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p' "$dir/help" | sort -u > "$dir/taken"
[ "$(wc -l < "$dir/taken")" -gt 1 ] || fail "no options read from --help: $(cat "$dir/help")"

# An option is described where a .TP entry starts with it; the page writes a
# dash as \-.
awk 'previous == ".TP" && /^\.B[IR]? \\-\\-/ { print $2 } { previous = $0 }' "$page" |
  sed 's/\\-/-/g; s/[^a-z-].*//' | sort -u > "$dir/described"
missing=$(comm -23 "$dir/taken" "$dir/described")
[ -z "$missing" ] || fail "$page does not describe: $missing"
unknown=$(comm -13 "$dir/taken" "$dir/described")
[ -z "$unknown" ] || fail "$page describes options the host does not take: $unknown"
echo "man page: all $(wc -l < "$dir/taken") options described"
