#!/bin/sh
# Installs the page tests' npm tooling (axe-core) exactly as the lockfile
# pins it, unless it is there already. Run by make test after install-deps.
set -eu
cd "$(dirname "$0")"
[ -f node_modules/axe-core/axe.min.js ] && exit 0
echo "npm-tools: npm ci in tests/web"
npm ci --no-audit --no-fund --loglevel=error
