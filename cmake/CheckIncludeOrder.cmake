# cmake -DROOT=<source folder> -P cmake/CheckIncludeOrder.cmake
#
# Fails, naming the file and the line, on every #include "folder/..." of the
# program that points up or sideways against the order of its floors:
#   db, jet < base < catalog, exchange < sysdb < codelists < records < ui < app
# (the tool lumiskop-catalog stands on catalog). A file may include its own
# folder and any floor below it.
if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P CheckIncludeOrder.cmake")
endif()

set(floors db jet base catalog exchange tools sysdb codelists records ui app)
set(rank_db 0)
set(rank_jet 0)
set(rank_base 1)
set(rank_catalog 2)
set(rank_exchange 2)
set(rank_tools 3)
set(rank_sysdb 4)
set(rank_codelists 5)
set(rank_records 6)
set(rank_ui 7)
set(rank_app 8)

set(faults 0)
set(checked 0)
foreach(floor ${floors})
    file(GLOB_RECURSE sources "${ROOT}/${floor}/*.h" "${ROOT}/${floor}/*.cpp")
    foreach(source ${sources})
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        file(READ "${source}" text)
        # One list element per line; semicolons and brackets would split or
        # join elements, so they go first.
        string(REPLACE ";" "," text "${text}")
        string(REPLACE "[" "(" text "${text}")
        string(REPLACE "]" ")" text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z_]+)/[^\"]*\"")
                set(target "${CMAKE_MATCH_1}")
                math(EXPR checked "${checked} + 1")
                if(DEFINED rank_${target} AND NOT target STREQUAL floor)
                    if(rank_${target} GREATER_EQUAL rank_${floor})
                        message(SEND_ERROR "${shown}:${number}: includes ${target}/, which is not below ${floor}/")
                        math(EXPR faults "${faults} + 1")
                    endif()
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no include of the program was found under ${ROOT}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} include(s) against the order of the floors")
endif()
message(STATUS "${checked} includes follow the order of the floors")
