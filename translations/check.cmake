# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a language's source is not what lupdate makes of the program's sources: a text
# marked since or changed (an unfinished entry once lupdate has run) or gone (fewer entries).
# Compared by lrelease's counts, not byte for byte, as lupdate's layout differs between Qt
# releases. cmake -DLUPDATE=... -DLRELEASE=... -DOPTIONS=... -DSOURCES=... -DTS_FILES=...
# -DWORK=folder -P check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(copies)
foreach(ts IN LISTS TS_FILES)
    get_filename_component(name ${ts} NAME)
    file(COPY ${ts} DESTINATION ${WORK})
    list(APPEND copies ${WORK}/${name})
endforeach()
execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCES} -ts ${copies}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${out}")
endif()

# "Generated N translation(s) (F finished and U unfinished)", and any untranslated ones.
function(counts ts result)
    execute_process(COMMAND ${LRELEASE} ${ts} -qm ${WORK}/counted.qm
        OUTPUT_VARIABLE said ERROR_VARIABLE said)
    string(REGEX MATCH "Generated ([0-9]+) translation" _ "${said}")
    set(generated ${CMAKE_MATCH_1})
    string(REGEX MATCH "([0-9]+) unfinished" _ "${said}")
    set(unfinished ${CMAKE_MATCH_1})
    string(REGEX MATCH "Ignored ([0-9]+) untranslated" _ "${said}")
    set(${result} "${generated}/${unfinished}/${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(stale)
foreach(ts IN LISTS TS_FILES)
    get_filename_component(name ${ts} NAME)
    counts(${ts} before)
    counts(${WORK}/${name} after)
    if(NOT before STREQUAL after OR NOT after MATCHES "/0/$")
        list(APPEND stale "${name} (entries/unfinished/untranslated: ${before} in the tree, "
            "${after} from the sources)")
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "Not what the sources mark: ${stale}. Run the target "
        "tarn_update_translations, write every entry it leaves unfinished, and commit the "
        "sources.")
endif()
