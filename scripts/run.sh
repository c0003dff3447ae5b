#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Without a display it runs on a virtual one (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
program=build/release/src/jwd-zeitbuch
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

echo "Kein Bildschirm gefunden: das Programm läuft auf einem virtuellen Bildschirm (Xvfb)."
# The virtual display runs in a session of its own, so Ctrl+C in this terminal does not end it
# before the program: the program is asked to end (SIGTERM, as "Beenden" without questions),
# and the display is stopped once it has.
# Without a login session there is no runtime folder; Qt then warns in English and uses a shared one.
runtime_dir=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime_dir=$(mktemp -d)
  export XDG_RUNTIME_DIR="$runtime_dir"
fi
display_file=$(mktemp)
setsid Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
  [ -z "$runtime_dir" ] || rm -rf "$runtime_dir"
}
trap stop_xvfb EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "Der virtuelle Bildschirm (Xvfb) ließ sich nicht starten." >&2
  exit 1
fi

DISPLAY=":$(head -n 1 "$display_file")" "$program" "$@" &
program_pid=$!
trap 'kill -TERM "$program_pid" 2>/dev/null || true' INT TERM
# A trapped signal ends wait early while the program still runs; the last wait gives its code.
while kill -0 "$program_pid" 2>/dev/null; do
  wait "$program_pid" || true
done
wait "$program_pid"
