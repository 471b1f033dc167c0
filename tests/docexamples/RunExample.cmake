# One example of docs/examples/ run end to end: the script's expect lines must
# hold, and every picture its screenshot lines take must be the one beside it
# in docs/examples/, byte for byte, so the pictures never go stale. With
# VELMOR_WRITE_DOCS=1 in the environment the pictures are written there anew.
#
#   cmake -DVELMOR=... -DSCRIPT=docs/examples/NAME.vsc -DWORK=folder -P RunExample.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${VELMOR} run ${SCRIPT} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "velmor run ended with ${status}")
endif()
get_filename_component(docs ${SCRIPT} DIRECTORY)
file(GLOB pictures RELATIVE ${WORK} ${WORK}/*.png)
foreach(picture ${pictures})
    if("$ENV{VELMOR_WRITE_DOCS}" STREQUAL "1")
        configure_file(${WORK}/${picture} ${docs}/${picture} COPYONLY)
    elseif(NOT EXISTS ${docs}/${picture})
        message(FATAL_ERROR "${docs}/${picture} is missing (VELMOR_WRITE_DOCS=1 writes it)")
    else()
        file(SHA256 ${WORK}/${picture} got)
        file(SHA256 ${docs}/${picture} wanted)
        if(NOT got STREQUAL wanted)
            message(FATAL_ERROR "${picture} differs from ${docs}/${picture} "
                                "(VELMOR_WRITE_DOCS=1 writes the docs picture anew)")
        endif()
    endif()
endforeach()
