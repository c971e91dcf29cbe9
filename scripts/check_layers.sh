#!/bin/bash
# The library's folders stand in layers: each includes from itself and from the folders
# below it only. host, zarn (the loader's services) and setting_texts (what a setting's
# text becomes, a library of its own) at the bottom, config and log
# above them, glow above those, loader (start-up) on top. Prints every include that
# breaks this and exits 1; public headers (<orvalis/...>) may be included anywhere.
set -uo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

declare -A LAYER=([host]=0 [zarn]=0 [setting_texts]=0 [config]=1 [log]=1 [glow]=2 [loader]=3)

# The folders a folder may include from, for the message.
allowed_below() {
    local folder="$1" other list=""
    for other in host zarn setting_texts config log glow loader; do
        [ "${LAYER[$other]}" -lt "${LAYER[$folder]}" ] && list+="${list:+, }$other"
    done
    echo "${list:-none}"
}

broken=0
files=0
while IFS= read -r file; do
    files=$((files + 1))
    relative="${file#src/}"
    folder="${relative%%/*}"
    if [ -z "${LAYER[$folder]+set}" ]; then
        echo "$file: the folder $folder has no layer (add it to scripts/check_layers.sh)"
        broken=1
        continue
    fi
    while IFS=: read -r number included; do
        target="${included%%/*}"
        if [ "$target" = "$included" ]; then
            echo "$file:$number: includes \"$included\": name the folder, as in \"$folder/$included\""
            broken=1
        elif [ -z "${LAYER[$target]+set}" ]; then
            echo "$file:$number: includes \"$included\" from outside the library's folders"
            broken=1
        elif [ "$target" != "$folder" ] && [ "${LAYER[$target]}" -ge "${LAYER[$folder]}" ]; then
            echo "$file:$number: includes \"$included\": $folder may include only from" \
                "$(allowed_below "$folder")"
            broken=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find src -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$broken" -ne 0 ]; then
    exit 1
fi
echo "layers: $files files include only from their own folder and the folders below it"
