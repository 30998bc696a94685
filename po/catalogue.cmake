# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogue's template made from the sources, and either each language's source brought up
# to it (MODE=update) or a failure when one is not (MODE=check): an entry to translate, a fuzzy
# one, or one whose text the sources no longer mark.
foreach(list IN ITEMS CONSOLE DESKTOP KEYWORDS PO_FILES)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
set(pot ${POT})
if(MODE STREQUAL "check")
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})
    set(pot ${WORK}/tarn.pot)
endif()
file(REMOVE ${pot})
function(extract)
    execute_process(COMMAND ${XGETTEXT} --from-code=UTF-8 --add-comments=TRANSLATORS:
            --no-location --package-name=tarn --omit-header ${ARGN} -o ${pot}
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${out}")
    endif()
    if(EXISTS ${pot})
        set(join -j PARENT_SCOPE)
    endif()
endfunction()
set(join)
extract(--qt --language=C++ --keyword=Translated --keyword=Translatable
    --keyword=TranslatedForm:1 --keyword=TranslatedCount:1,2 --flag=Translated:1:qt-format
    --flag=Translatable:1:qt-format --flag=TranslatedForm:1:qt-format
    --flag=TranslatedCount:1:qt-format --flag=TranslatedCount:2:qt-format ${CONSOLE})
set(desktop_keywords -k -kName -kGenericName -kComment -kKeywords)
foreach(keyword IN LISTS KEYWORDS)
    list(APPEND desktop_keywords -k${keyword})
endforeach()
extract(${join} --language=Desktop ${desktop_keywords} ${DESKTOP})
extract(${join} --language=Python ${PYTHON})
extract(${join} ${METAINFO})

set(stale)
foreach(po IN LISTS PO_FILES)
    if(MODE STREQUAL "update")
        execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --no-fuzzy-matching
            --no-wrap --sort-output ${po} ${pot} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "msgmerge failed on ${po}")
        endif()
        continue()
    endif()
    get_filename_component(name ${po} NAME)
    execute_process(COMMAND ${MSGMERGE} --quiet --no-fuzzy-matching --no-wrap --sort-output
        ${po} ${pot} -o ${WORK}/${name})
    execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${WORK}/${name}
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
    file(READ ${WORK}/${name} merged)
    if(failed OR out MATCHES "untranslated|fuzzy" OR merged MATCHES "\n#~ msgid")
        list(APPEND stale "${name}: ${out}")
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "Not what the sources mark: ${stale}Run the target tarn_update_po, "
        "translate every new entry, remove the obsolete ones (#~) and commit po/.")
endif()
