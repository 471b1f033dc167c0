# One example of docs/examples/ run end to end: the script's expect lines must
# hold, and every picture its screenshot lines take must be the one beside it
# in docs/examples/ (DocsPicture.cmake).
#
#   cmake -DVELMOR=... -DSCRIPT=docs/examples/NAME.vsc -DWORK=folder -P RunExample.cmake
include(${CMAKE_CURRENT_LIST_DIR}/DocsPicture.cmake)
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
    velmor_docs_picture(${WORK}/${picture} ${docs}/${picture})
endforeach()
