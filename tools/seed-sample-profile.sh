#!/usr/bin/env bash
# Lays the sample user profile of tools/sample_profile.txt out in the project's Wine
# prefix (files, registry values, QQ's settings file), or with --remove takes it away
# again. The same list is what the in-memory tests use, so both machines agree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
prefix=$build/wineprefix
manifest=$top/tools/sample_profile.txt
[ -f "$prefix/.quib-ready" ] || "$top/tools/setup.sh" "$build" >&2
wine_run() { "$top/tools/wine-run.sh" "$@"; }

user=$(id -un)
declare -A bases=(
  ['%PROFILE%']="C:\\users\\$user"
  ['%LOCALAPPDATA%']="C:\\users\\$user\\AppData\\Local"
  ['%APPDATA%']="C:\\users\\$user\\AppData\\Roaming"
  ['%COMMONDOCS%']="C:\\users\\Public\\Documents"
  ['%DOCUMENTS%']="C:\\users\\$user\\Documents"
  ['%PROGRAMDATA%']="C:\\ProgramData"
  ['%WINDOWS%']="C:\\windows"
)
declare -A roots=([HKCU]=HKEY_CURRENT_USER [HKLM]=HKEY_LOCAL_MACHINE [HKCR]=HKEY_CLASSES_ROOT)

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; printf '%s' "${s%"${s##*[![:space:]]}"}"; }
windows_path() {
  local path=$1 base
  for base in "${!bases[@]}"; do path=${path/"$base"/"${bases[$base]}"}; done
  printf '%s' "$path"
}
unix_path() { local path; path=$(windows_path "$1"); path=${path#C:\\}; printf '%s/drive_c/%s' "$prefix" "${path//\\//}"; }
reg_escape() { local text=${1//\\/\\\\}; printf '%s' "${text//\"/\\\"}"; }
reg_key() { printf '%s\\%s' "${roots[${1%%\\*}]}" "${1#*\\}"; }
# A browser's cookie store: the schema of the test stores (tests/platform/cookie_stores),
# then the given number of cookies of each host.
cookie_store() {
  local target=$1 browser=$2 hosts=$3 host count i n=0
  rm -f "$target" "$target-wal" "$target-shm" "$target-journal"
  {
    grep -v -e '^--' -e '^INSERT INTO cookies' -e '^INSERT INTO moz_cookies' "$top/tests/platform/cookie_stores/$browser.sql"
    for host in $hosts; do
      count=${host#*=} host=${host%%=*}
      for ((i = 0; i < count; i++)); do
        n=$((n + 1))
        if [ "$browser" = chromium ]; then
          printf "INSERT INTO cookies VALUES(%d,'%s','','c%d','','v','/',13400000000000000,1,1,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0);\n" \
            $((13380000000000000 + n)) "$host" "$n"
        else
          printf "INSERT INTO moz_cookies VALUES(%d,'','c%d','v','%s','/',1900000000,1730000000000000,1730000000000000,1,1,0,0,2,0);\n" \
            "$n" "$n" "$host"
        fi
      done
    done
  } | sqlite3 "$target" >/dev/null
}

if [ "${1:-}" = "--remove" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    line=$(trim "$line")
    case "$line" in
      "ownskey |"*) key=$(trim "${line#*|}"); wine_run reg delete "$key" /f >/dev/null 2>&1 || true ;;
      "owns |"*) rm -rf "$(unix_path "$(trim "${line#*|}")")" ;;
    esac
  done <"$manifest"
  exit 0
fi

reg=$build/sample-profile.reg
{
  printf 'Windows Registry Editor Version 5.00\r\n'
  while IFS= read -r line || [ -n "$line" ]; do
    line=$(trim "$line")
    [ -z "$line" ] || [ "${line:0:1}" = "#" ] && continue
    IFS='|' read -r -a f <<<"$line"
    for i in "${!f[@]}"; do f[$i]=$(trim "${f[$i]}"); done
    case "${f[0]}" in
      file | keep)
        target=$(unix_path "${f[1]}")
        mkdir -p "$(dirname "$target")"
        head -c "${f[2]}" /dev/zero >"$target"
        ;;
      text)
        target=$(unix_path "${f[1]}")
        mkdir -p "$(dirname "$target")"
        printf '%s' "${f[2]}" >"$target"
        ;;
      folder) mkdir -p "$(unix_path "${f[1]}")" ;;
      cookies)
        target=$(unix_path "${f[1]}")
        mkdir -p "$(dirname "$target")"
        cookie_store "$target" "${f[2]}" "${f[3]}"
        ;;
      ini)
        target=$(unix_path "${f[1]}")
        mkdir -p "$(dirname "$target")"
        printf '[%s]\r\n%s=%s\r\n' "${f[2]}" "${f[3]}" "${f[4]}" >"$target"
        ;;
      reg) printf '\r\n[%s]\r\n"%s"="%s"\r\n' "$(reg_key "${f[1]}")" "$(reg_escape "${f[2]}")" "$(reg_escape "${f[3]}")" ;;
      regdefault) printf '\r\n[%s]\r\n@="%s"\r\n' "$(reg_key "${f[1]}")" "$(reg_escape "${f[2]}")" ;;
      owns | ownskey) ;;
      *) echo "seed-sample-profile: unknown line: $line" >&2; exit 1 ;;
    esac
  done <"$manifest"
} | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
wine_run regedit /S "$(wine_run winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1
echo "seed-sample-profile: the sample profile is in $prefix"
