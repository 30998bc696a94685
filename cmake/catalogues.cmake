# SPDX-License-Identifier: GPL-3.0-or-later
# The console programs' texts and the desktop's files in each language of TARN_LANGUAGES, from
# gettext's sources in po/: po/LANGUAGE.po, each language named in po/LINGUAS.
find_program(TARN_MSGFMT msgfmt REQUIRED)
find_program(TARN_XGETTEXT xgettext REQUIRED)
find_program(TARN_MSGMERGE msgmerge REQUIRED)

set(TARN_PO_DIR ${PROJECT_SOURCE_DIR}/po)
file(READ ${TARN_PO_DIR}/LINGUAS linguas)
string(REGEX REPLACE "[ \t\r\n]+" ";" linguas "${linguas}")
list(REMOVE_ITEM linguas "")
if(NOT linguas STREQUAL TARN_LANGUAGES)
    message(FATAL_ERROR "po/LINGUAS names ${linguas}, TARN_LANGUAGES ${TARN_LANGUAGES}")
endif()
set(TARN_PO_FILES)
foreach(language IN LISTS TARN_LANGUAGES)
    list(APPEND TARN_PO_FILES ${TARN_PO_DIR}/${language}.po)
endforeach()

# Writes `output` from `untranslated`, a desktop file (a desktop entry, Nemo's or caja-actions'
# actions, a service menu), with each translatable key's value in every language; KEYWORDS names
# keys besides the standard Name, GenericName, Comment and Keywords. The untranslated file is
# also where the catalogue's sources take its texts from.
function(tarn_translated_desktop_file untranslated output)
    cmake_parse_arguments(ARG "" "" "KEYWORDS" ${ARGN})
    # A keyword given takes the place of msgfmt's own, so they are named again.
    set(keywords)
    foreach(keyword IN ITEMS Name GenericName Comment Keywords LISTS ARG_KEYWORDS)
        list(APPEND keywords --keyword=${keyword})
    endforeach()
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${TARN_MSGFMT} --desktop --template=${untranslated} -d ${TARN_PO_DIR} ${keywords}
            -o ${output}
        DEPENDS ${untranslated} ${TARN_PO_FILES} ${TARN_PO_DIR}/LINGUAS VERBATIM)
    string(MAKE_C_IDENTIFIER ${output} name)
    add_custom_target(tarn_${name} ALL DEPENDS ${output})
    set_property(GLOBAL APPEND PROPERTY TARN_DESKTOP_SOURCES ${untranslated})
    set_property(GLOBAL APPEND PROPERTY TARN_DESKTOP_KEYWORDS ${ARG_KEYWORDS})
endfunction()
