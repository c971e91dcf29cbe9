#!/bin/bash
# Every folder of the tree stands in the layer table of docs/ARCHITECTURE.md, with the
# folders it may include from. Each #include "..." (and <orvalis/...>) is resolved to a file
# of the tree: first beside the including file, then by its path's tail anywhere in the tree;
# what resolves to no file of the tree is a system or package header and is not judged.
# Prints every include that breaks the table and exits 1.
# "check_layers.sh --graph" prints the arrows the tree has, folder by folder.
set -uo pipefail
# No globbing: table entries such as sim/* are patterns of folders, not of files.
set -f

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
TABLE="docs/ARCHITECTURE.md"

declare -A ALLOWED=() # folder -> " a b c " (folders it may include from; a trailing /* takes a subtree)
folders=()
# The table's rows: | `folder` | job | `a`, `b` |, between the markers around it.
while IFS= read -r row; do
    folder=$(printf '%s\n' "$row" | cut -d'|' -f2 | tr -d ' `')
    arrows=$(printf '%s\n' "$row" | cut -d'|' -f4 | tr -d '`' | tr ',' ' ')
    [ -n "$folder" ] || continue
    folders+=("$folder")
    ALLOWED[$folder]=" $(echo $arrows | sed 's/—//g') "
done < <(sed -n '/<!-- layers -->/,/<!-- \/layers -->/p' "$TABLE" | grep -E '^\| *`')
if [ "${#folders[@]}" -eq 0 ]; then
    echo "$TABLE: no layer table between <!-- layers --> and <!-- /layers -->"
    exit 1
fi

# The folder of the table a file belongs to: its longest listed prefix.
folder_of() {
    local path="$1" best="" folder
    for folder in "${folders[@]}"; do
        case "$path" in
            "$folder"/*)
                [ "${#folder}" -gt "${#best}" ] && best="$folder"
                ;;
        esac
    done
    FOUND="$best"
}

# May folder $1 include from folder $2?
allowed() {
    local from="$1" to="$2" entry
    [ "$from" = "$to" ] && return 0
    for entry in ${ALLOWED[$from]}; do
        [ "$entry" = "$to" ] && return 0
        case "$entry" in
            */\*) case "$to" in "${entry%/\*}" | "${entry%/\*}"/*) return 0 ;; esac ;;
        esac
    done
    return 1
}

# Every source of the tree, tracked or not; build and output folders are not the tree.
mapfile -t sources < <(find . \( -path ./.git -o -path ./build -o -path ./out \) -prune -o \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
declare -A BY_NAME=() # file name -> paths of the tree with that name
declare -A FOLDER=() # file -> its folder in the table
for file in "${sources[@]}"; do
    BY_NAME[${file##*/}]+="$file "
    folder_of "$file"
    FOLDER[$file]="$FOUND"
done

# The file of the tree that "$2", included from $1, names: beside it first, else the one
# file whose path ends so; empty for a system or package header, "ambiguous" for several.
resolve() {
    local from="$1" included="$2" candidate
    FOUND=""
    for candidate in ${BY_NAME[${included##*/}]:-}; do
        [ "$candidate" = "${from%/*}/$included" ] && {
            FOUND="$candidate"
            return
        }
    done
    for candidate in ${BY_NAME[${included##*/}]:-}; do
        case "$candidate" in
            "$included" | */"$included")
                [ -n "$FOUND" ] && {
                    FOUND=ambiguous
                    return
                }
                FOUND="$candidate"
                ;;
        esac
    done
}

mode="${1:-check}"
declare -A GRAPH=()
broken=0
for file in "${sources[@]}"; do
    from="${FOLDER[$file]}"
    if [ -z "$from" ]; then
        echo "$file: its folder has no row in the layer table ($TABLE)"
        broken=1
        continue
    fi
    while IFS=: read -r number included; do
        resolve "$file" "$included"
        target="$FOUND"
        [ -n "$target" ] || continue
        if [ "$target" = ambiguous ]; then
            echo "$file:$number: includes \"$included\", which names several files: name its folder"
            broken=1
            continue
        fi
        to="${FOLDER[$target]}"
        [ -n "$to" ] || continue
        GRAPH[$from]+=" $to"
        if ! allowed "$from" "$to"; then
            echo "$file:$number: includes \"$included\" ($to): $from may include only from" \
                "itself${ALLOWED[$from]// /, }" | sed 's/, ,/,/g; s/, $//'
            broken=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("|<orvalis/)' "$file" |
        sed -E 's/^([0-9]+):[^"<]*["<]([^">]+)[">].*/\1:\2/')
done

if [ "$mode" = --graph ]; then
    for from in "${folders[@]}"; do
        printf '%s:%s\n' "$from" "$(printf '%s\n' ${GRAPH[$from]:-} | grep -vx "$from" | sort -u | tr '\n' ' ' | sed 's/^/ /')"
    done
    exit 0
fi
if [ "$broken" -ne 0 ]; then
    exit 1
fi
echo "layers: ${#sources[@]} files in ${#folders[@]} folders include only along the table's arrows"
