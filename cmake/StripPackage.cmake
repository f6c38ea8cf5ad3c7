# Run by cpack after it has installed into its staging folder: strips the
# program as dh_strip does, the symbols and the compiler's .comment and .note
# sections, which nothing reads at run time.
if(NOT CPACK_VELMORA_STRIP)
    message(FATAL_ERROR "no strip program found; install binutils")
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_VELMORA_PROGRAM}")
foreach(program IN LISTS programs)
    execute_process(
        COMMAND "${CPACK_VELMORA_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "strip failed on ${program}")
    endif()
endforeach()
