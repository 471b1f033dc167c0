# Building 16-bit DOS programs: nasm for assembly (.COM and .EXE from flat
# binaries), bcc for C (.COM). The client includes are found in
# VELMOR_CLIENT_INCLUDES.
find_program(VELMOR_NASM nasm)
find_program(VELMOR_BCC bcc)
if(NOT VELMOR_NASM OR NOT VELMOR_BCC)
    message(FATAL_ERROR "velmor: nasm and bcc build the 16-bit programs; ./run installs them")
endif()
set(VELMOR_CLIENT_INCLUDES ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/examples)
file(GLOB VELMOR_CLIENT_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/*.inc ${CMAKE_SOURCE_DIR}/include/*.h ${CMAKE_SOURCE_DIR}/examples/*.inc
     ${CMAKE_SOURCE_DIR}/examples/*.h)

# velmor_nasm_program(OUTPUT SOURCE): assembles SOURCE into the program file OUTPUT.
function(velmor_nasm_program output source)
    set(includes)
    foreach(dir ${VELMOR_CLIENT_INCLUDES})
        list(APPEND includes -I ${dir}/)
    endforeach()
    get_filename_component(dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${VELMOR_NASM} -f bin -w+all ${includes} -o ${output} ${source}
        DEPENDS ${source} ${VELMOR_CLIENT_HEADERS}
        COMMENT "Assembling ${output}" VERBATIM)
endfunction()

# velmor_bcc_program(OUTPUT SOURCE): compiles the C program SOURCE into the .COM file OUTPUT.
function(velmor_bcc_program output source)
    set(includes)
    foreach(dir ${VELMOR_CLIENT_INCLUDES})
        list(APPEND includes -I${dir})
    endforeach()
    get_filename_component(dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${VELMOR_BCC} -Md ${includes} -o ${output} ${source}
        DEPENDS ${source} ${VELMOR_CLIENT_HEADERS}
        COMMENT "Compiling ${output}" VERBATIM)
endfunction()
