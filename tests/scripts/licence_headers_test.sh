#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the tree says its licence in its first lines, so a file copied out of
# Tarn still carries it.
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
cd "$tree"
git rev-parse --git-dir >/dev/null 2>&1 || { echo "Skipped: not a git checkout."; exit 77; }
missing=0
while IFS= read -r -d '' file; do
    case $file in
    *.cpp | *.h | *.py | *.sh | *.cmake | */CMakeLists.txt | CMakeLists.txt) ;;
    scripts/* | .ci/* | tests/speech/*)
        [[ $file == */*.* ]] && continue
        head -c2 -- "$file" | grep -q '^#!' || continue
        ;;
    *) continue ;;
    esac
    case $file in tests/data/* | data/* | docs/*) [[ $file == *.py ]] || continue ;; esac
    if ! head -n3 -- "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "no licence line: $file"
        missing=1
    fi
done < <(git ls-files -z)
exit "$missing"
