#!/usr/bin/env bash
# Serves the page for trying it as a web app: builds quenvar.html (build/web) and serves it with
# its manifest, icons and service worker on 127.0.0.1 only (scripts/lib/serve-page.mjs), at
# http://127.0.0.1:8418/ unless --port N names another port (0: any free one). Ctrl+C ends it.
# From another machine, reach it through a tunnel (ssh -L 8418:127.0.0.1:8418 ...): the server
# listens on no other address.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/web-build.sh
build_page
exec node scripts/lib/serve-page.mjs "$page_folder" "$@"
