#!/usr/bin/env bash
# Fails on an include that crosses a layer of the design. The portable code includes no
# platform header (no <*.h>: windows.h and its kin) and nothing of a win32/ folder or of
# the skin; each folder includes only the folders below it, and the few files above it
# named here. The README's design notes list the same rules.
set -euo pipefail
src=$(cd "$(dirname "$0")/../src" && pwd)

# folder: the folders its files may include besides their own ("*" is anything).
rules=(
  "platform: "
  "platform/memory: platform/"
  "platform/win32: platform/"
  "platform/sqlite: platform/"
  "engine: platform/"
  "registry: platform/ engine/"
  "targets: platform/ engine/ registry/"
  "catalogue: platform/ engine/ registry/ targets/"
  "app: platform/ engine/ registry/ targets/ catalogue/"
  "console: platform/ engine/ registry/ targets/ catalogue/ app/"
  "skin: platform/win32/"
  "catalogue/win32: platform/ engine/ catalogue/ skin/"
  "app/win32: *"
  "console/win32: console/ platform/"
)

# The folder whose rule applies to a file: the longest one that holds it.
folder_of() {
  local best="" rule folder
  for rule in "${rules[@]}"; do
    folder=${rule%%:*}
    case $1 in "$folder"/*) [ ${#folder} -gt ${#best} ] && best=$folder ;; esac
  done
  echo "$best"
}

allowed_for() {
  local rule
  for rule in "${rules[@]}"; do [ "${rule%%:*}" = "$1" ] && { echo "${rule#*:}"; return; }; done
}

failures=0
cd "$src"
while IFS= read -r file; do
  folder=$(folder_of "$file")
  if [ -z "$folder" ]; then
    echo "layers: $file lies in no folder of the rules"
    failures=$((failures + 1))
    continue
  fi
  read -r -a allowed <<<"$(allowed_for "$folder")"
  portable=yes
  case $folder in */win32 | skin) portable=no ;; esac
  while IFS= read -r line; do
    if [[ $line =~ ^#include\ \<([^>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      # SQLite is portable C of its own, and its folder the one place that includes it.
      if [ $portable = yes ] && [[ $header == *.h ]] && ! [[ $folder == platform/sqlite && $header == sqlite3.h ]]; then
        echo "layers: $file includes the platform header <$header>"
        failures=$((failures + 1))
      fi
    elif [[ $line =~ ^#include\ \"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      [ "$(dirname "$header")" = "$folder" ] && continue
      ok=no
      for entry in "${allowed[@]}"; do
        case $entry in
          '*') ok=yes ;;
          */) [[ $header == "$entry"* && ($portable = no || $header != */win32/*) ]] && ok=yes ;;
        esac
      done
      if [ $ok = no ]; then
        echo "layers: $file includes \"$header\", across the layers"
        failures=$((failures + 1))
      fi
    fi
  done <"$file"
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

# No circles either: a file (a header with its source) never reaches itself through what
# it includes.
edges=$(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | while IFS= read -r file; do
  sed -n 's|^#include "\([^"]*\)".*|\1|p' "$file" | while IFS= read -r header; do
    [ -f "$header" ] && echo "${file%.*} ${header%.*}"
  done
done)
if ! loops=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "layers: includes run in a circle:"
  echo "$loops" | sed -n 's|^tsort: ||p' | grep -v 'input contains a loop'
  failures=$((failures + 1))
fi

if [ $failures -gt 0 ]; then
  echo "layers: $failures include(s) cross a layer"
  exit 1
fi
echo "layers: every include keeps to its layer"
