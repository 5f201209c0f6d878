# Keeps the simulated processor free of the editor's code.
#
# procsim_check_sources(dir src_dir): fails when a source file in `dir`
# includes a header that exists under `src_dir` or names a path in it.
# procsim_check_links(targets...): fails when one of the targets links a
# library built from the editor's sources (a target whose source folder lies
# under src/).
# Run as a script (cmake -DPROCSIM_DIR=... -DSRC_DIR=... -P independence.cmake)
# it makes the source check alone.

function(procsim_check_sources dir src_dir)
  file(GLOB _files ${dir}/*.h ${dir}/*.cpp)
  set(_bad "")
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(_line IN LISTS _lines)
      if(NOT _line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(_header ${CMAKE_MATCH_1})
      get_filename_component(_name ${_file} NAME)
      if(EXISTS ${src_dir}/${_header} OR _header MATCHES "(^|/)src/" OR _header MATCHES "^\\.\\./")
        list(APPEND _bad "${_name}: ${_header}")
      endif()
    endforeach()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n  " _text)
    message(FATAL_ERROR "The simulated processor includes the editor's headers:\n  ${_text}")
  endif()
endfunction()

function(procsim_check_links)
  foreach(_target IN LISTS ARGN)
    foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(_libs ${_target} ${_property})
      if(NOT _libs)
        continue()
      endif()
      foreach(_lib IN LISTS _libs)
        if(NOT TARGET ${_lib})
          continue()
        endif()
        get_target_property(_dir ${_lib} SOURCE_DIR)
        if(_dir MATCHES "^${ORBILON_SRC_DIR}(/|$)")
          message(FATAL_ERROR "The simulated processor target ${_target} links ${_lib}, built from the editor's sources")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND PROCSIM_DIR AND SRC_DIR)
  procsim_check_sources(${PROCSIM_DIR} ${SRC_DIR})
endif()
