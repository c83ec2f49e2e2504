# The rooms of the layout as libraries, and the include check that keeps each in its place.
#
#   countertop_room(<target> <folder> [EXCLUDE <file>...] [USES <room>...]
#                   [LIBS <third-party>...] [PUBLIC_LIBS <library>...])
#
# records one room; countertop_rooms_done() then makes every room that has sources, so a room
# may name rooms declared after it. A room may include its own folder and the folders of every
# room it uses, directly or through them; it links the same set. The check
# (cmake/CheckLayering.cmake) runs before the room compiles and again whenever one of its files
# changes.

function(countertop_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
    if(COUNTERTOP_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

function(countertop_room name dir)
    cmake_parse_arguments(PARSE_ARGV 2 R "" "" "EXCLUDE;USES;LIBS;PUBLIC_LIBS")
    get_property(known GLOBAL PROPERTY COUNTERTOP_ROOMS)
    if(name IN_LIST known)
        message(FATAL_ERROR "room ${name} is declared twice")
    endif()
    set_property(GLOBAL APPEND PROPERTY COUNTERTOP_ROOMS ${name})
    set_property(GLOBAL PROPERTY COUNTERTOP_ROOM_DIR_${name} ${dir})
    set_property(GLOBAL PROPERTY COUNTERTOP_ROOM_USES_${name} ${R_USES})
    set_property(GLOBAL PROPERTY COUNTERTOP_ROOM_LIBS_${name} ${R_LIBS})
    set_property(GLOBAL PROPERTY COUNTERTOP_ROOM_PUBLIC_LIBS_${name} ${R_PUBLIC_LIBS})
    set_property(GLOBAL PROPERTY COUNTERTOP_ROOM_EXCLUDE_${name} ${R_EXCLUDE})
endfunction()

# Every room `name` may use: its USES and, through them, theirs.
function(countertop_room_closure out name)
    set(seen)
    get_property(queue GLOBAL PROPERTY COUNTERTOP_ROOM_USES_${name})
    while(queue)
        list(POP_FRONT queue r)
        if(r STREQUAL name OR r IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${r})
        get_property(more GLOBAL PROPERTY COUNTERTOP_ROOM_USES_${r})
        list(APPEND queue ${more})
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(countertop_rooms_done)
    get_property(rooms GLOBAL PROPERTY COUNTERTOP_ROOMS)
    set(all_dirs)
    foreach(room IN LISTS rooms)
        get_property(dir GLOBAL PROPERTY COUNTERTOP_ROOM_DIR_${room})
        list(APPEND all_dirs ${dir})
        get_property(uses GLOBAL PROPERTY COUNTERTOP_ROOM_USES_${room})
        foreach(u IN LISTS uses)
            if(NOT u IN_LIST rooms)
                message(FATAL_ERROR "room ${room} uses ${u}, which is not a room of the table")
            endif()
        endforeach()
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        get_property(exclude GLOBAL PROPERTY COUNTERTOP_ROOM_EXCLUDE_${room})
        foreach(x IN LISTS exclude)
            list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${x})
        endforeach()
        set_property(GLOBAL PROPERTY COUNTERTOP_ROOM_SOURCES_${room} ${srcs})
    endforeach()

    foreach(room IN LISTS rooms)
        get_property(srcs GLOBAL PROPERTY COUNTERTOP_ROOM_SOURCES_${room})
        if(NOT srcs)
            continue()
        endif()
        get_property(dir GLOBAL PROPERTY COUNTERTOP_ROOM_DIR_${room})
        countertop_room_closure(closure ${room})
        set(allowed_dirs ${dir})
        set(link)
        foreach(u IN LISTS closure)
            get_property(udir GLOBAL PROPERTY COUNTERTOP_ROOM_DIR_${u})
            list(APPEND allowed_dirs ${udir})
            get_property(usrcs GLOBAL PROPERTY COUNTERTOP_ROOM_SOURCES_${u})
            if(usrcs)
                list(APPEND link ${u})
            endif()
        endforeach()

        add_library(${room} STATIC ${srcs})
        # Our own headers are included from the repository root ("platform/core/Scene.h").
        target_include_directories(${room} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${room} PUBLIC ${link})
        get_property(libs GLOBAL PROPERTY COUNTERTOP_ROOM_LIBS_${room})
        get_property(public_libs GLOBAL PROPERTY COUNTERTOP_ROOM_PUBLIC_LIBS_${room})
        target_link_libraries(${room} PRIVATE ${libs} PUBLIC ${public_libs})
        countertop_warnings(${room})

        set(config ${CMAKE_BINARY_DIR}/layering/${room}.cmake)
        set(stamp ${CMAKE_BINARY_DIR}/layering/${room}.ok)
        file(CONFIGURE OUTPUT ${config} CONTENT
"set(ROOM \"${room}\")
set(ROOM_DIR \"${dir}\")
set(SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(ALLOWED_DIRS \"${allowed_dirs}\")
set(ALL_ROOMS \"${rooms}\")
set(ALL_DIRS \"${all_dirs}\")
")
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake
            DEPENDS ${files} ${config} ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake
            COMMENT "Checking the includes of ${dir}/"
            VERBATIM)
        add_custom_target(${room}_layering DEPENDS ${stamp})
        add_dependencies(${room} ${room}_layering)
    endforeach()
endfunction()
