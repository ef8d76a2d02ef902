# Install script of the portable folder on Linux: the installed LIESMICH.txt gets the Debian
# packages that the folder's binaries need (cmake/neededpackages.sh on the installed files) and
# those it loads at run time (LOK_RUNTIME_PACKAGES), in place of its line "@PACKAGES@".
# Needs LOK_SOURCE_DIR, LOK_BINARIES and LOK_RUNTIME_PACKAGES.
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND sh "${LOK_SOURCE_DIR}/cmake/neededpackages.sh" ${LOK_BINARIES}
                WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE found COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${found}" found)
string(REPLACE "\n" ";" packages "${found}")
list(APPEND packages ${LOK_RUNTIME_PACKAGES})
list(REMOVE_DUPLICATES packages)
list(SORT packages)
# One command, wrapped as a shell line at 90 columns.
set(command "    sudo apt install")
set(line "${command}")
foreach(package IN LISTS packages)
    string(LENGTH "${line} ${package} \\" length)
    if(length GREATER 90)
        string(APPEND command " \\\n       ")
        set(line "       ")
    endif()
    string(APPEND command " ${package}")
    string(APPEND line " ${package}")
endforeach()
file(READ "${dir}/LIESMICH.txt" readme)
string(REPLACE "    sudo apt install @PACKAGES@" "${command}" readme "${readme}")
file(WRITE "${dir}/LIESMICH.txt" "${readme}")
