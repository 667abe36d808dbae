#!/usr/bin/env bash
# The update suite's server (a ctest fixture): the tests' loopback HTTP server
# (tests/support/update_server.py) over ROOT, with two feeds that the publisher's own script
# (scripts/publish-update.sh) writes and signs with the tests' key:
#   ROOT/next.txt      NEXT_VERSION, installed by NEXT_SETUP (served as /files/<its name>)
#   ROOT/failing.txt   NEXT_VERSION again, "installed" by FAILING_SETUP, which fails
# The updater reads them at http://127.0.0.1:<ROOT/port>/feed/<name>.
#
#   serve_updates.sh start ROOT NEXT_SETUP NEXT_VERSION FAILING_SETUP
#   serve_updates.sh stop ROOT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
server="$source_root/tests/support/update_server.py"
keys="$source_root/tests/support/update-keys"

case "${1:-}" in
stop)
    exec python3 "$server" stop --root "$2"
    ;;
start)
    root=$2 next_setup=$3 next_version=$4 failing_setup=$5
    mkdir -p "$root"
    rm -f "$root"/*.txt "$root"/*.txt.sig
    cp -f "$next_setup" "$failing_setup" "$root/"
    # Longer than any test pass; the cleanup test ends it sooner.
    python3 "$server" start --root "$root" --keys "$keys" --lifetime 3600
    base="http://127.0.0.1:$(cat "$root/port")/files"
    publish() { # feed installer
        "$source_root/scripts/publish-update.sh" --installer "$root/$(basename "$2")" --version "$next_version" \
            --url "$base/$(basename "$2")" --key "$keys/test-private.pem" --out "$root/$1" \
            --notes "A newer build for the update tests."
    }
    publish next.txt "$next_setup"
    publish failing.txt "$failing_setup"
    ;;
*)
    sed -n '2,11p' "$0" >&2
    exit 2
    ;;
esac
