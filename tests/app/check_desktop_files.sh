#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The files the desktop reads about Tarn, checked with the desktop's own tools: the entry with
# desktop-file-validate, the software-centre entry with appstreamcli, each manual page rendered
# by man without a warning. Arguments: the configured desktop entry, the metainfo file, the pages.
set -uo pipefail
entry=$1 metainfo=$2
shift 2
failed=0

said=$(desktop-file-validate "$entry" 2>&1)
if [[ $? -ne 0 || -n $said ]]; then
    echo "desktop-file-validate $entry:"$'\n'"$said"
    failed=1
fi

if ! said=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1); then
    echo "appstreamcli validate $metainfo:"$'\n'"$said"
    failed=1
fi

for page in "$@"; do
    warnings=$(mktemp)
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$warnings")
    if [[ $? -ne 0 || -s $warnings || $text != *NAME* ]]; then
        echo "man -l $page:"
        cat "$warnings"
        failed=1
    fi
    rm -f "$warnings"
done
((failed == 0)) && echo "desktop entry, metainfo and $# manual pages are clean"
exit "$failed"
