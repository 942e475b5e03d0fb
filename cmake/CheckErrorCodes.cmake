# Fails when production code spells a result code as a number instead of its
# name: "return -4;", "== -17", "const int kX = -25;" (a number of the suite's
# table) or an SDK-style 0x800xxxxx outside the tables that define the codes.
# -1 stays allowed: it is also the suite's "no row", "no camera" and "not found".
# Run as: cmake -DROOT=<source dir> -P CheckErrorCodes.cmake
set(folders client tools platform featurestream hostdiag logging halcon imgalgo)
# The code tables: each names its family's codes once.
set(tables
    platform/util/YVSErrorCode.h
    platform/util/YVSErrorCode.cpp
    platform/camsdk/YVCameraControl.h
    platform/media/ClipWorks.h
    platform/render/FastRender.h
    platform/render/FastRender.cpp
    platform/render/YvRender.h
    platform/render/YvRender.cpp
    logging/server/LogServerCodes.h
    hostdiag/GevFilterDriver.h)

set(hex "[0-9A-Fa-f]")
set(sdk_literal "0x800${hex}${hex}${hex}${hex}${hex}")
# Bit 31 as an unsigned mask (the pixel-format and failure flags) is no code.
set(bit31_mask "0x80000000[uU]")
set(code "-([2-9]|[1-9][0-9]+)")
# The suite's own numbers, read from its table: compared or copied, they are codes.
file(STRINGS "${ROOT}/platform/util/YVSErrorCode.h" suite_lines REGEX "^constexpr int [A-Za-z]+ = -[0-9]+;")
set(suite_numbers "")
foreach(line IN LISTS suite_lines)
    string(REGEX REPLACE "^.* = -([0-9]+).*$" "\\1" number "${line}")
    if(NOT number STREQUAL "1")
        list(APPEND suite_numbers "${number}")
    endif()
endforeach()
list(JOIN suite_numbers "|" suite_alternatives)
set(suite_code "-(${suite_alternatives})")
set(after "([^.0-9A-Za-z_]|$)")
set(literal_code "(return ${code}<sc>|[=!]= *${suite_code}${after}|[^=!<>]= *${suite_code}(<sc>|,))")

set(found "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH rel "${ROOT}" "${source}")
        if(rel MATCHES "(^|/)tests/" OR rel MATCHES "(^|/)testsupport/")
            continue()
        endif()
        list(FIND tables "${rel}" table_index)
        if(NOT table_index EQUAL -1)
            continue()
        endif()
        # A quick look first; only files with a candidate are read line by line.
        file(STRINGS "${source}" candidates REGEX "(${code}|0x800)")
        if(NOT candidates)
            continue()
        endif()
        # Semicolons and brackets would split or join CMake list items: mask them.
        file(READ "${source}" content)
        string(REPLACE ";" "<sc>" content "${content}")
        string(REPLACE "[" "<lb>" content "${content}")
        string(REPLACE "]" "<rb>" content "${content}")
        string(REPLACE "\n" ";" lines "${content}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "//.*$" "" text "${line}")
            string(REGEX REPLACE "^ *(/?\\*).*$" "" text "${text}")
            string(REGEX REPLACE "${bit31_mask}" "" text "${text}")
            if(text MATCHES "${literal_code}" OR text MATCHES "${sdk_literal}")
                string(STRIP "${line}" shown)
                list(APPEND found "${rel}: ${shown}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " listing)
    string(REPLACE "<sc>" ";" listing "${listing}")
    string(REPLACE "<lb>" "[" listing "${listing}")
    string(REPLACE "<rb>" "]" listing "${listing}")
    message(FATAL_ERROR "result codes spelled as numbers (use YVSErrorCode or the YV_* names):\n  ${listing}")
endif()
