#!/usr/bin/env bash
# Fails when a quoted include in the sources could reach a header around the
# layers' header views. Each library compiles against a folder of links to
# the headers it may see (src/CMakeLists.txt), but a compiler looks up
# `#include "..."` first beside the including file, where "../shell/Unit2.h"
# from src/join, or "qt/QtForm.h" from src/platform, finds the real file.
# So every quoted include names a header from the root of src/ ("join/
# Joiner.h"), with no "." or ".." in it, and nothing of that name lies
# beside the file that includes it. An angle include with "." or ".." in it
# climbs out of the view's root just as well, and is refused too.
#
#   check-includes.sh [FOLDER]      (default: the repository's src/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/src}

found=0
while IFS= read -r match; do
  # file:line:text, from grep below
  file=${match%%:*}
  rest=${match#*:}
  number=${rest%%:*}
  if [[ ${rest#*:} =~ \"([^\"]+)\" ]]; then
    header=${BASH_REMATCH[1]}
    where="${file#"$folder"/}:$number: #include \"$header\""
  elif [[ ${rest#*:} =~ \<([^\>]+)\> ]]; then
    # An angle include is looked up only on the include path, but from a
    # view's root "../" climbs to the folders around it just the same.
    header=${BASH_REMATCH[1]}
    where="${file#"$folder"/}:$number: #include <$header>"
  else
    continue
  fi
  if [[ /$header/ == */../* || /$header/ == */./* || $header == /* ]]; then
    echo "$where: leaves its folder; name the header from the root of src/" >&2
    found=1
  elif [[ $where == *\" && -e "${file%/*}/$header" ]]; then
    echo "$where: is found beside the file, around the header views; name it from the root of src/" >&2
    found=1
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.rc' --include='*.rc.in' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$folder" | sort)
if ((found)); then
  exit 1
fi
echo "includes: no include in ${folder#"$root"/} climbs out of the header views or reaches around them"
