# Fails when a source file under SRC_DIR includes a header of a folder that is
# not below its own in the layer order, or lies outside the folders of that
# order. Prints one line per finding: "LAYER <file>: <include> <why>".
#   cmake -DSRC_DIR=<path to src> -P check_includes.cmake
#
# The order, as the README gives it: the connection group, then the controls,
# then the editor; inside a group a folder may use only the folders before it
# (folders of one rank do not use each other). A file may always include the
# headers of its own folder.
cmake_minimum_required(VERSION 3.22)
set(layers
  connection/protocol=10 connection/links=11 connection/conversation=12
  controls/response=20 controls/common=21 controls/plot=22 controls/panels=22 controls/meter=22
  editor/language=30 editor/dialogs=31 editor/startup=31 editor/kit=31 editor/pages=32 editor/mainwindow=33)

if(NOT IS_DIRECTORY "${SRC_DIR}")
  message(FATAL_ERROR "SRC_DIR is not a folder: '${SRC_DIR}'")
endif()

foreach(entry IN LISTS layers)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 folder)
  list(GET pair 1 rank)
  set("rank.${folder}" ${rank})
endforeach()

file(GLOB_RECURSE files RELATIVE "${SRC_DIR}" "${SRC_DIR}/*.h" "${SRC_DIR}/*.hpp" "${SRC_DIR}/*.cpp")
list(SORT files)
set(findings 0)
macro(report text)
  message("LAYER ${text}")
  math(EXPR findings "${findings} + 1")
endmacro()
set(checked 0)
foreach(file IN LISTS files)
  math(EXPR checked "${checked} + 1")
  if(NOT file MATCHES "^([^/]+/[^/]+)/")
    report("${file}: lies outside the layer folders")
    continue()
  endif()
  set(own "${CMAKE_MATCH_1}")
  if(NOT DEFINED "rank.${own}")
    report("${file}: ${own} is not in the layer order")
    continue()
  endif()
  set(ownRank "${rank.${own}}")
  file(STRINGS "${SRC_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^\"]*)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      report("${file}: ${header} climbs out of its folder")
    elseif(header MATCHES "^([^/]+/[^/]+)/")
      set(other "${CMAKE_MATCH_1}")
      if(other STREQUAL own)
        continue()
      elseif(NOT DEFINED "rank.${other}")
        report("${file}: ${header} is in no layer folder")
      elseif(NOT "${rank.${other}}" LESS "${ownRank}")
        report("${file}: ${header} is not below ${own}")
      endif()
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source file under ${SRC_DIR}")
endif()
if(findings GREATER 0)
  message(FATAL_ERROR "${findings} include(s) reach outside the layer order (${checked} files read)")
endif()
message("${checked} files read, every include stays within the layer order")
