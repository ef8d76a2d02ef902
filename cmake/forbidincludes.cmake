# lok_forbid_includes(NAME LIBRARY GUARD WHAT FILES...): an object library NAME, built with the
# rest, that compiles each of FILES (headers and sources of LIBRARY) with LIBRARY's include paths
# and stops with an error when the include guard GUARD is defined afterwards, i.e. when one of
# them includes, directly or not, the header that defines it.
function(lok_forbid_includes name library guard what)
    set(units)
    foreach(file ${ARGN})
        get_filename_component(base ${file} NAME)
        string(MAKE_C_IDENTIFIER ${base} id)
        set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}/${id}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT
"#include \"${CMAKE_CURRENT_SOURCE_DIR}/${file}\"
#ifdef ${guard}
#error \"${file} includes ${what}\"
#endif
" @ONLY)
        list(APPEND units ${unit})
    endforeach()
    add_library(${name} OBJECT ${units})
    target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_link_libraries(${name} PRIVATE $<TARGET_PROPERTY:${library},LINK_LIBRARIES>)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()
