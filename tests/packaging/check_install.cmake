# Installs the build into a scratch prefix and checks that the program, its
# desktop entry and its icon land where desktops look for them, and that the
# entry names the program and the icon that were installed.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(program "${PREFIX}/bin/orbilon-editor")
set(entry "${PREFIX}/share/applications/orbilon-editor.desktop")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/orbilon-editor.svg")
foreach(f IN ITEMS "${program}" "${entry}" "${icon}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

file(STRINGS "${entry}" lines)
foreach(wanted IN ITEMS "[Desktop Entry]" "Type=Application" "Exec=orbilon-editor" "Icon=orbilon-editor")
  list(FIND lines "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${wanted}")
  endif()
endforeach()

file(READ "${icon}" svg)
if(NOT svg MATCHES "<svg[^>]*viewBox=\"0 0 64 64\"")
  message(FATAL_ERROR "icon is not a square SVG")
endif()
file(REMOVE_RECURSE "${PREFIX}")
