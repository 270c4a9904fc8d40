#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: the first free display number,
# an Xvfb started for it, and that Xvfb stopped by its process id afterwards.
set -euo pipefail
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: Xvfb :$n did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=":$n" "$@"
