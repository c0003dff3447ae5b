#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Without a display it runs on a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/src/jwd-zeitbuch "$@"
else
  echo "Kein Bildschirm gefunden: das Programm läuft auf einem virtuellen Bildschirm (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x900x24" build/release/src/jwd-zeitbuch "$@"
fi
