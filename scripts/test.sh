#!/usr/bin/env bash
# Installs what is missing, builds the sanitised test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh test
ctest --test-dir build/test --output-on-failure -j "${JOBS:-$(nproc)}"
