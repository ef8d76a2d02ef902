# lok_install_manpage(FILE): a manual page of section 1, installed as it is into a portable folder
# and compressed (gzip -9n, no time stamp) into share/man/man1 otherwise.
function(lok_install_manpage file)
    cmake_path(ABSOLUTE_PATH file OUTPUT_VARIABLE source)
    if(LOKNUMERATOR_PORTABLE)
        install(FILES ${source} DESTINATION .)
        return()
    endif()
    cmake_path(GET source FILENAME name)
    lok_gzip(${source} ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# lok_gzip(SOURCE OUTPUT): OUTPUT, SOURCE compressed with gzip -9n, made with the build.
function(lok_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${output}
        DEPENDS ${source} VERBATIM)
    cmake_path(GET output FILENAME name)
    string(MAKE_C_IDENTIFIER ${name} id)
    add_custom_target(gzip_${id} ALL DEPENDS ${output})
endfunction()
