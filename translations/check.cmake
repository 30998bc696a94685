# Fails when a language's source is not what lupdate makes of the program's sources: a text
# marked since, changed or gone. cmake -DLUPDATE=... -DOPTIONS=... -DSOURCES=... -DTS_FILES=...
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
set(stale)
foreach(ts IN LISTS TS_FILES)
    get_filename_component(name ${ts} NAME)
    file(READ ${ts} before)
    file(READ ${WORK}/${name} after)
    if(NOT before STREQUAL after)
        list(APPEND stale ${name})
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "Not what the sources mark: ${stale}. Run the target "
        "tarn_update_translations, write every entry it leaves unfinished, and commit the "
        "sources.\n${out}")
endif()
