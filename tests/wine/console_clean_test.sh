#!/usr/bin/env bash
# quibclean.exe under Wine on the seeded sample profile: the scan finds something for
# every item the profile covers and lists every junk file of the profile and none of the
# user's own, the clean deletes the junk (on disk and in the registry) and keeps every
# file of the user's own, writes its log and raises the counters, and a second scan
# finds nothing of it.
set -euo pipefail
exe=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
drive=$build/wineprefix/drive_c
seed=$top/tools/seed-sample-profile.sh
wine_run() { "$top/tools/wine-run.sh" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

"$seed" --remove
work=$drive/quibclean-test
trap '"$seed" --remove; rm -rf "$work"' EXIT
"$seed" >/dev/null
rm -rf "$work" && mkdir -p "$work"
cp "$exe" "$work/quibclean.exe"
quibclean() { wine_run 'C:\quibclean-test\quibclean.exe' "$@"; }

covered=ScanQQRunTemp,ScanQQTalkFile,ScanIESExplore,ScanFireFox,ScanChrome,Scansogouexplorer,ScanMaxthon,ScanOperase
covered+=,Scantheworld,ScanCookie,ScanWebHistory,ScanWebSave,ScanTTPlayer,ScanFlashVedioOnline,ScanTudouVedioOnline
covered+=,ScanXunleiVedioOnline,ScanSeAddressHistory,ScanWinSearch,ScanMsPaintHistory,ScanWinArcHistory
covered+=,ScanShaderCache,ScanThumbnailCache,ScanEdge,ScanBrave,ScanVivaldi,ScanQQBrowser,ScanTeamsCache
covered+=,ScanDiscordCache,ScanVSCodeCache,ScanWeChatCache,ScanQQNTCache,ScanDeliveryOptimization,ScanServicingLogs
covered+=,ScanErrorReports,ScanCrashDumps,ScanRunHistory,ScanTypedPaths
check() { python3 "$top/tests/wine/sample_profile_check.py" "$top/tools/sample_profile.txt" "$drive" "$(id -un)" "$@"; }

quibclean scan --all --json >"$work/scan1.json"
python3 - "$work/scan1.json" "$covered" <<'PY' || fail "the scan missed an item of the sample profile"
import json, sys
run = json.load(open(sys.argv[1], encoding="utf-8"))
covered = set(sys.argv[2].split(","))
seen = {}
for item in run["items"]:
    seen.setdefault(item["key"], []).append(len(item["findings"]))
missing = [k for k in sorted(covered) if not seen.get(k) or 0 in seen[k]]
if missing:
    print("no findings for:", ", ".join(missing))
    sys.exit(1)
print("scan:", run["summary"].strip())
PY
check scan "$work/scan1.json" --all-junk || fail "the scan listed other files than the profile's junk"

# Redirected, the text is in the console's code page, 936 here: what PowerShell 5.1 and type read.
quibclean clean --items "$covered" >"$work/clean.txt"
iconv -f GBK -t UTF-8 "$work/clean.txt" >"$work/clean-utf8.txt" || fail "the redirected report is not in code page 936"
grep -q '^共清理 ' "$work/clean-utf8.txt" || fail "no summary in the clean's output"
check cleaned || fail "the clean left junk or took a file of the user's own"
if wine_run reg query 'HKCU\Software\Microsoft\Internet Explorer\TypedURLs' /v url1 >/dev/null 2>&1; then
  fail "the typed address is still in the registry"
fi
if wine_run reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\RunMRU' /v a >/dev/null 2>&1; then
  fail "the Run box command is still in the registry"
fi
# All of it read: a grep that stops at the first match would end iconv early, which
# pipefail takes for a failure.
iconv -f GBK -t UTF-8 "$work/QuibDeleteFile" | grep '^谷歌浏览器临时文件-文件-C:' >/dev/null || fail "no log line for a deleted file"
grep -aq '^JunkFilesClearedCount=[1-9]' "$work/config.ini" || fail "the cleared-files counter was not raised"

quibclean scan --items "$covered" --json >"$work/scan2.json"
python3 - "$work/scan2.json" <<'PY' || fail "the second scan found what the clean deleted"
import json, sys
left = [f["shown"] for item in json.load(open(sys.argv[1], encoding="utf-8"))["items"] for f in item["findings"]]
print("\n".join(left))
sys.exit(1 if left else 0)
PY
# The keep-list: a kept file is neither listed nor cleaned, its neighbour is.
user=$(id -un)
cache="$drive/users/$user/AppData/Local/Google/Chrome/User Data/Default/Cache"
mkdir -p "$cache" && echo mine >"$cache/kept.bin" && echo junk >"$cache/junk.bin"
kept_path="C:\\users\\$user\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache\\kept.bin"
quibclean keep add "$kept_path" | iconv -f GBK -t UTF-8 | grep '^从现在起保留：' >/dev/null || fail "keep add said nothing"
quibclean keep list --json | grep -F 'kept.bin' >/dev/null || fail "keep list does not show the kept file"
quibclean scan --items ScanChrome | grep -F 'kept.bin' >/dev/null && fail "the scan listed a kept file"
quibclean clean --items ScanChrome >/dev/null
[ -f "$cache/kept.bin" ] || fail "the clean deleted a kept file"
[ ! -e "$cache/junk.bin" ] || fail "the clean kept a file nobody kept"
[ "$(head -c 2 "$work/KeepList.txt" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "the keep-list is not UTF-16 text"
quibclean keep remove "$kept_path" >/dev/null
quibclean clean --items ScanChrome >/dev/null
[ ! -e "$cache/kept.bin" ] || fail "a file no longer kept was not cleaned"

# A kept site: the scan lists the store's other sites, the clean deletes their rows and
# leaves the kept site's, and the store stays sound.
store="$drive/users/$user/AppData/Local/Google/Chrome/User Data/Default/Network/Cookies"
rm -f "$store" "$store-journal" && sqlite3 "$store" <"$top/tests/platform/cookie_stores/chromium.sql"
quibclean keep add --site example.com >/dev/null
quibclean scan --items cookies --json >"$work/scan3.json"
python3 - "$work/scan3.json" <<'PY' || fail "the scan did not list the store's sites but the kept one"
import json, sys
sites = sorted(f["site"] for item in json.load(open(sys.argv[1], encoding="utf-8"))["items"]
               for f in item["findings"] if f["kind"] == "cookie-site")
print(sites)
sys.exit(0 if sites == ["bank.cn", "notexample.com"] else 1)
PY
quibclean clean --items cookies >/dev/null || fail "the cookie clean left something"
[ "$(sqlite3 "$store" 'SELECT DISTINCT host_key FROM cookies ORDER BY 1' | tr '\n' ' ')" = ".example.com www.example.com " ] ||
  fail "the clean did not leave exactly the kept site's cookies"
[ "$(sqlite3 "$store" 'PRAGMA integrity_check')" = ok ] || fail "the cleaned store is damaged"
quibclean keep remove --site example.com >/dev/null

# Asked for, UTF-8 bytes; JSON is ASCII unless asked for UTF-8.
quibclean list --utf8 | grep '用户临时文件' >/dev/null || fail "list --utf8 did not write UTF-8"
# Help and messages follow the display language: Chinese here, English in an English locale.
quibclean --help | iconv -f GBK -t UTF-8 | grep '^用法: quibclean \[选项\] 命令' >/dev/null || fail "the help is not in Chinese"
quibclean list --help --utf8 | grep '^用法: quibclean list' >/dev/null || fail "--utf8 does not reach the help"
QUIB_WINE_LOCALE=C.UTF-8 quibclean --help | grep '^Usage: quibclean \[OPTIONS\] SUBCOMMAND' >/dev/null ||
  fail "the help is not in English in an English locale"
LC_ALL=C grep -q '[^ -~]' "$work/scan2.json" && fail "the JSON report holds bytes beyond ASCII"
quibclean list --json-utf8 | grep '"title": "用户临时文件"' >/dev/null || fail "list --json-utf8 did not write UTF-8 JSON"

echo "PASS: $(grep '^共清理 ' "$work/clean-utf8.txt")"
