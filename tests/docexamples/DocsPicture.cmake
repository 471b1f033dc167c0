# The check of a picture that the docs show: the one a run wrote must be the
# one in the docs, byte for byte, so the docs' pictures never go stale. With
# VELMOR_WRITE_DOCS=1 in the environment the docs' picture is written anew.
#
#   velmor_docs_picture(written.png docs/folder/name.png)
function(velmor_docs_picture written docs_picture)
    get_filename_component(name ${docs_picture} NAME)
    if("$ENV{VELMOR_WRITE_DOCS}" STREQUAL "1")
        configure_file(${written} ${docs_picture} COPYONLY)
    elseif(NOT EXISTS ${docs_picture})
        message(FATAL_ERROR "${docs_picture} is missing (VELMOR_WRITE_DOCS=1 writes it)")
    else()
        file(SHA256 ${written} got)
        file(SHA256 ${docs_picture} wanted)
        if(NOT got STREQUAL wanted)
            message(FATAL_ERROR "${name} differs from ${docs_picture} "
                                "(VELMOR_WRITE_DOCS=1 writes the docs picture anew)")
        endif()
    endif()
endfunction()
