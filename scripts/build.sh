#!/usr/bin/env bash
# Configures and builds one flavour: "release" (the program) or "test" (sanitised, warnings as errors).
# JOBS limits the parallel compile jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
case "$flavour" in
  release) dir=build/release; opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZB_TESTS=OFF) ;;
  test)    dir=build/test;    opts=(-DCMAKE_BUILD_TYPE=Debug -DZB_SANITIZE=ON -DZB_TESTS=ON) ;;
  bench)   dir=build/bench;   opts=(-DCMAKE_BUILD_TYPE=Release -DZB_TESTS=OFF -DZB_BENCH=ON) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
