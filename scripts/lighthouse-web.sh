#!/usr/bin/env bash
# Lighthouse's scores of the page (measured, not tested): builds quenvar.html (build/web),
# serves it with its web-app files on 127.0.0.1 (scripts/lib/serve-page.mjs) and runs
# Lighthouse 12.2.3 on it in Debian's chromium, as a phone (Lighthouse's default, with its
# slowed network and processor) and as a desktop, for performance, accessibility, best practices
# and SEO (scripts/lib/lighthouse-page.mjs). Lighthouse is not one of the packages that the
# tests need: it is installed on first use into build/lighthouse, from
# scripts/lighthouse/package-lock.json. The reports go to build/lighthouse/report-*.html.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/web-build.sh
build_page
tools=build/lighthouse
mkdir -p "$tools"
if ! cmp -s scripts/lighthouse/package-lock.json "$tools/package-lock.json" ||
   [ ! -f "$tools/node_modules/lighthouse/package.json" ]; then
  cp scripts/lighthouse/package.json scripts/lighthouse/package-lock.json "$tools/"
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
fi
exec node scripts/lib/lighthouse-page.mjs "$page_folder" "$tools"
