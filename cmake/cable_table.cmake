# Writes the table of cables (analysis/cables.csv) into a C++ header as an
# array of rows, so that the program carries the figures without parsing
# them: lines starting with # are comments, the first other line names the
# columns, and no field holds a comma or a double quote.
function(coaxzo_cable_table csv header)
    file(STRINGS ${csv} lines)
    set(rows "")
    set(columns_seen OFF)
    foreach(line IN LISTS lines)
        if(line MATCHES "^#" OR line STREQUAL "")
            continue()
        endif()
        if(NOT columns_seen)
            set(columns_seen ON)
            continue()
        endif()
        string(REPLACE "," ";" fields "${line}")
        list(LENGTH fields count)
        if(NOT count EQUAL 6)
            message(FATAL_ERROR "${csv}: a row needs 6 fields: ${line}")
        endif()
        list(GET fields 0 name)
        list(GET fields 1 zo)
        list(GET fields 2 velf)
        list(GET fields 3 db_10)
        list(GET fields 4 db_100)
        list(GET fields 5 source)
        string(APPEND rows "    {\"${name}\", ${zo}, ${velf}, ${db_10}, ${db_100}, \"${source}\"},\n")
    endforeach()
    file(WRITE ${header}.new
        "// The table of common cables, written from analysis/cables.csv by the build.\n"
        "#pragma once\n\n#include \"analysis/cable_table.h\"\n\n"
        "namespace analysis {\n\ninline constexpr CableRow kCableRows[] = {\n${rows}};\n\n"
        "}  // namespace analysis\n")
    # Only a changed table touches the header.
    configure_file(${header}.new ${header} COPYONLY)
    file(REMOVE ${header}.new)
endfunction()
