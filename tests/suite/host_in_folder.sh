# Sourced by the host's shell tests: a folder of their own, removed at the end,
# in which the host runs with its XDG folders, so nothing it writes lands in the
# source tree or the user's home; fail, which names $backend when set, and sql,
# one statement on the server the test runs on.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
XDG_CONFIG_HOME=$dir/xdg XDG_DATA_HOME=$dir/xdg XDG_STATE_HOME=$dir/xdg
export XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
fail() { echo "FAILED${backend:+ ($backend)}: $*" >&2; exit 1; }
sql() { PGOPTIONS=--client-min-messages=warning psql -X -q -v ON_ERROR_STOP=1 -At -c "$1"; }
