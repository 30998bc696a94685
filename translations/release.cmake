# SPDX-License-Identifier: GPL-3.0-or-later
# Builds one catalogue, and fails when its source has an unfinished or untranslated entry.
# cmake -DLRELEASE=... -DTS=tarn_xx.ts -DQM=tarn_xx.qm -P release.cmake
execute_process(COMMAND ${LRELEASE} -nounfinished ${TS} -qm ${QM}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${out}")
endif()
string(REGEX MATCH "([0-9]+) unfinished" unfinished "${out}")
set(unfinished ${CMAKE_MATCH_1})
if((unfinished AND NOT unfinished EQUAL 0) OR out MATCHES "untranslated")
    file(REMOVE ${QM})
    message(FATAL_ERROR "${TS} is not complete: write every unfinished entry (Qt Linguist, "
        "or the <translation> elements) and take away type=\"unfinished\".\n${out}")
endif()
