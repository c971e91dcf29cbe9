# cmake -DNM=nm -DPLUGIN=lib.so -DOUTPUT=list.txt -P OrvalisPluginExports.cmake
#     writes the names the library exports, one a line (how Orvalis's list is made);
# cmake -DNM=nm -DPLUGIN=lib.so -DORVALIS_EXPORTS=list.txt -DENTRY_POINTS=a,b,c -P ...
#     fails, and removes the library, when it exports a name of the list other than the
#     loader's entry points, which every plug-in defines.

cmake_minimum_required(VERSION 3.25)

# Defined symbols of the dynamic symbol table, by their linker names.
function(exported_names library result)
    execute_process(COMMAND ${NM} -D --defined-only --format=posix ${library}
                    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} cannot read the exports of ${library}: ${error}")
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(names "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ @]+)(@[^ ]*)? ")
            list(APPEND names ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    list(SORT names)
    set(${result} ${names} PARENT_SCOPE)
endfunction()

exported_names(${PLUGIN} names)
if(DEFINED OUTPUT)
    list(JOIN names "\n" text)
    file(WRITE ${OUTPUT}.part "${text}\n")
    file(RENAME ${OUTPUT}.part ${OUTPUT})
    return()
endif()

file(STRINGS ${ORVALIS_EXPORTS} orvalis)
string(REPLACE "," ";" entries "${ENTRY_POINTS}")
set(clashes "")
foreach(name IN LISTS names)
    if(name IN_LIST orvalis AND NOT name IN_LIST entries)
        list(APPEND clashes ${name})
    endif()
endforeach()
if(clashes)
    file(REMOVE ${PLUGIN})
    list(JOIN clashes "\n  " lines)
    message(FATAL_ERROR "${PLUGIN} exports names that Orvalis exports:\n  ${lines}\n"
            "Whoever looks such a name up may get this plug-in's definition instead of "
            "Orvalis's. Declare them from <orvalis/orvalis.h> without defining them, or give "
            "your own a name of its own; export only what the version script names.")
endif()
