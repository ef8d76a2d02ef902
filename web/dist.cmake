# Puts the web edition together in DEST: the page's FILES from SOURCE, the number model's MODULE
# files, the photo reader's READER files (where built), and the service worker, whose cache is
# named for the content of all of them, so that a changed file is a new version that the page
# takes on its next start. The worker caches the page's files when it is installed, the reader's
# when they are first fetched, in a cache named for the reader's files alone: a new page keeps
# the reader already fetched.

# The files (relative to SOURCE, or absolute) copied into DEST, a relative one into its folder
# there; their names in DEST go to out.
function(copy_files out)
    set(names)
    foreach(f ${ARGN})
        if(IS_ABSOLUTE ${f})
            get_filename_component(name ${f} NAME)
            file(COPY ${f} DESTINATION ${DEST})
        else()
            set(name ${f})
            get_filename_component(dir ${f} DIRECTORY)
            file(COPY ${SOURCE}/${f} DESTINATION ${DEST}/${dir})
        endif()
        list(APPEND names ${name})
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# The version of files in DEST: the start of a hash of their names and contents.
function(version_of out)
    set(hashes)
    foreach(f ${ARGN})
        file(SHA256 ${DEST}/${f} h)
        string(APPEND hashes "${f} ${h}\n")
    endforeach()
    string(SHA256 version "${hashes}")
    string(SUBSTRING ${version} 0 16 version)
    set(${out} ${version} PARENT_SCOPE)
endfunction()

# The files' names as the service worker's lists hold them, one a line.
function(worker_list out)
    set(names ${ARGN})
    list(TRANSFORM names PREPEND "  \"./")
    list(TRANSFORM names APPEND "\",")
    list(JOIN names "\n" joined)
    set(${out} "${joined}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" MODULE "${MODULE}")
string(REPLACE "|" ";" READER "${READER}")
file(REMOVE_RECURSE ${DEST})
copy_files(page ${FILES} ${MODULE})
copy_files(reader ${READER})
version_of(READER_VERSION ${reader})
version_of(CACHE_VERSION ${reader} ${page})
worker_list(CACHED_FILES ${page})
worker_list(READER_FILES ${reader})
configure_file(${SOURCE}/sw.js.in ${DEST}/sw.js @ONLY)
