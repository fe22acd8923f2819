# Runs in CPack after the staging install: compresses the manual pages as Debian keeps them
# (gzip -9n: no name or time stamp in the header, so the same page gives the same bytes).
file(GLOB_RECURSE pages LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER pages INCLUDE REGEX "/share/man/([a-z_A-Z.@]+/)?man[1-9]/[^/]+\\.[1-9]$")
foreach(page ${pages})
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "could not compress ${page}")
    endif()
endforeach()
