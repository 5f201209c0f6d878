# Runs the include check over a small made-up source tree and checks that it
# reports exactly the includes that reach up, and fails for them.
#   cmake -DCHECKER=<check_includes.cmake> -DWORK_DIR=<scratch folder> -P check_includes_cases.cmake
cmake_minimum_required(VERSION 3.22)

# One case per row: the file, the header it includes, and the finding
# expected ("" when the include is allowed).
set(cases
  "connection/links/lower.h|connection/protocol/a.h|"
  "controls/response/lowergroup.h|connection/conversation/a.h|"
  "editor/mainwindow/top.cpp|editor/language/a.h|"
  "editor/mainwindow/sameaseditor.cpp|controls/meter/a.h|"
  "editor/pages/own.h|editor/pages/a.h|"
  "controls/plot/local.h|local_style.h|"
  "editor/language/upingroup.h|editor/kit/a.h|editor/kit/a.h is not below editor/language"
  "controls/plot/sibling.cpp|controls/panels/a.h|controls/panels/a.h is not below controls/plot"
  "connection/protocol/upgroup.h|controls/common/a.h|controls/common/a.h is not below connection/protocol"
  "controls/common/toeditor.cpp|editor/mainwindow/a.h|editor/mainwindow/a.h is not below controls/common"
  "editor/pages/nowhere.h|editor/attic/a.h|editor/attic/a.h is in no layer folder"
  "editor/kit/climb.h|../language/a.h|../language/a.h climbs out of its folder"
  "editor/attic/stray.h|editor/kit/a.h|editor/attic is not in the layer order")

set(tree "${WORK_DIR}/src")
file(REMOVE_RECURSE "${tree}")
set(expected "")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  list(GET fields 2 why)
  file(WRITE "${tree}/${file}" "#pragma once\n\n#include <vector>\n#include \"${header}\"\n")
  if(NOT why STREQUAL "")
    list(APPEND expected "LAYER ${file}: ${why}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC_DIR=${tree} -P "${CHECKER}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "LAYER [^\n]*" found "${out}${err}")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found "${found}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "findings differ\nexpected:\n  ${expected}\nfound:\n  ${found}")
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with includes that reach up")
endif()

# A tree with only allowed includes passes.
file(REMOVE_RECURSE "${tree}")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  list(GET fields 2 why)
  if(why STREQUAL "")
    file(WRITE "${tree}/${file}" "#include \"${header}\"\n")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC_DIR=${tree} -P "${CHECKER}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check failed a tree of allowed includes:\n${out}${err}")
endif()
