# One end-to-end run of a real program: a fresh folder as drive C: with the
# given files in it, the program run headless with an input script, then
# checks of its exit status, its standard output and the files it wrote.
#
#   cmake -DVELMOR=... -DFOLDER=... -DPROGRAM=bin/editor.com -DINPUT=x.vsc
#         [-DFILES=src1;src2] [-DPROGRAM_FILE=built.com] [-DSYSTEM=drive-a]
#         [-DOPTIONS=...] [-DOUTPUT=regex] [-DCHECK=NAME.TXT -DEXPECTED=file]
#         [-DPICTURE=docs/name.png] -P RunExec.cmake
# PROGRAM is where PROGRAM_FILE is copied, relative to the folder; SYSTEM is
# copied to a drive A: of the run's own, so the clipboard program's file
# stays inside the run. PICTURE is a picture of the docs that the input's
# screenshot line of the same name must give (DocsPicture.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../docexamples/DocsPicture.cmake)
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
foreach(f ${FILES})
    file(COPY ${f} DESTINATION ${FOLDER})
endforeach()
get_filename_component(program_dir ${FOLDER}/${PROGRAM} DIRECTORY)
file(MAKE_DIRECTORY ${program_dir})
configure_file(${PROGRAM_FILE} ${FOLDER}/${PROGRAM} COPYONLY)
set(drives --drive C=${FOLDER})
if(SYSTEM)
    file(COPY ${SYSTEM}/ DESTINATION ${FOLDER}-a)
    list(APPEND drives --drive A=${FOLDER}-a)
endif()
separate_arguments(options UNIX_COMMAND "${OPTIONS}")
execute_process(
    COMMAND ${VELMOR} exec --headless ${drives} --input ${INPUT} ${options} ${FOLDER}/${PROGRAM}
    WORKING_DIRECTORY ${FOLDER}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "velmor exec ended with ${status}")
endif()
if(OUTPUT AND NOT output MATCHES "${OUTPUT}")
    message(FATAL_ERROR "the output does not show '${OUTPUT}'")
endif()
if(CHECK)
    file(READ ${FOLDER}/${CHECK} got)
    file(READ ${EXPECTED} wanted)
    if(NOT got STREQUAL wanted)
        message(FATAL_ERROR "${CHECK} holds:\n${got}\nexpected:\n${wanted}")
    endif()
endif()
if(PICTURE)
    get_filename_component(name ${PICTURE} NAME)
    velmor_docs_picture(${FOLDER}/${name} ${PICTURE})
endif()
