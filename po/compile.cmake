# SPDX-License-Identifier: GPL-3.0-or-later
# Builds one catalogue, and fails when its source has an untranslated or fuzzy entry or a
# translation that drops or adds a %N. cmake -DMSGFMT=... -DPO=xx.po -DMO=tarn.mo -P compile.cmake
get_filename_component(folder ${MO} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${MSGFMT} --check --statistics -o ${MO} ${PO}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
if(failed OR out MATCHES "untranslated|fuzzy")
    file(REMOVE ${MO})
    message(FATAL_ERROR "${PO} is not complete: translate every entry and clear every fuzzy "
        "mark.\n${out}")
endif()
