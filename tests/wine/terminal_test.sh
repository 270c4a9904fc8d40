#!/usr/bin/env bash
# quibclean.exe under Wine on a terminal (a tmux pane):
# - the progress line it draws on standard error while a scan of 20,000 files runs is
#   taken away before each line of the report, so the screen, scrollback and all, holds
#   the report alone, one finding a line;
# - Ctrl+C during a clean of those files stops it after the file in hand: exit code 5,
#   the item's status stopped, and the files not reached are still there.
set -euo pipefail
exe=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
drive=$build/wineprefix/drive_c
fail() { echo "FAIL: $*"; exit 1; }

temp="$drive/users/$(id -un)/Temp/quib-terminal-test"
work=$(mktemp -d)
socket=quib-terminal-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$temp" "$work" "$drive/quib-terminal-test.exe"' EXIT
rm -rf "$temp" && mkdir -p "$temp"
(cd "$temp" && for i in $(seq 1 20000); do : >"f$i.tmp"; done)
cp "$exe" "$drive/quib-terminal-test.exe"

printf 'set -g history-limit 100000\n' >"$work/tmux.conf"
# Runs quibclean in a new pane of its own with these arguments; then the pane waits.
panes=0
in_pane() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  socket=quib-terminal-$$-$((++panes))
  tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 160 -y 40 \
    "'$top/tools/wine-run.sh' 'C:\\quib-terminal-test.exe' $*; echo \"exit=\$?\"; \
     tmux -L '$socket' wait-for -S ended; sleep 600"
}
in_pane scan --items user-temp
timeout 300 tmux -L "$socket" wait-for ended || fail "the scan did not end within 5 minutes"
tmux -L "$socket" capture-pane -p -J -S - -E - >"$work/screen.txt"

python3 - "$work/screen.txt" <<'PY' || fail "the progress line and the report shared the terminal's lines"
import re, sys
lines = [l.rstrip() for l in open(sys.argv[1], encoding="utf-8", errors="replace")]
# Every progress line starts "quibclean: "; the report has no such line, so any left on
# the screen was not taken away, and a finding written after it shares its line.
mixed = [l for l in lines if "quibclean:" in l]
findings = [l for l in lines if re.fullmatch(r"    C:\\.*\\quib-terminal-test\\f\d+\.tmp", l)]
if "exit=0" not in lines:
    print("the scan did not exit 0; its last lines:", *lines[-5:], sep="\n  ")
    sys.exit(1)
if mixed:
    print(len(mixed), "lines hold the progress line, the first:", mixed[0][:150])
    sys.exit(1)
if len(findings) != 20000:
    print(len(findings), "findings on lines of their own, not 20000")
    sys.exit(1)
print("terminal: 20000 findings on lines of their own, no progress line left")
PY

in_pane clean --items user-temp --json ">'$work/clean.json'"
# Pressed once the progress counts entries: the line is drawn as the run starts, before it
# has deleted anything, and a stop then rightly deletes nothing. Never pressed before: on a
# loaded machine Wine can take many seconds to start, and a Ctrl+C that reaches the
# starting script instead of the run leaves the clean to run to its end.
counting=0
for _ in $(seq 1 1200); do
  if tmux -L "$socket" capture-pane -p | grep -qE 'quibclean:.*[^0-9/][1-9][0-9]* (条|entries)'; then
    counting=1
    break
  fi
  sleep 0.1
done
[ "$counting" = 1 ] || fail "the clean's progress line never counted entries within 2 minutes"
tmux -L "$socket" send-keys C-c
timeout 300 tmux -L "$socket" wait-for ended || fail "the stopped clean did not end within 5 minutes"
tmux -L "$socket" capture-pane -p -J -S - -E - >"$work/screen.txt"
grep -q "^exit=5$" "$work/screen.txt" || fail "a clean stopped with Ctrl+C did not exit 5: $(grep exit= "$work/screen.txt")"
left=$(find "$temp" -name '*.tmp' | wc -l)
python3 - "$work/clean.json" "$left" <<'PY' || fail "the stopped clean's report is not what happened"
import json, sys
item = json.load(open(sys.argv[1]))["items"][0]
left = int(sys.argv[2])
if item["status"] != "stopped" or not 0 < left < 20000 or item["deleted"]["files"] + left != 20000:
    print("status", item["status"], "deleted", item["deleted"]["files"], "files still there", left)
    sys.exit(1)
print("Ctrl+C: the clean stopped after", item["deleted"]["files"], "files;", left, "left as they were")
PY
