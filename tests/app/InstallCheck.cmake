# Run by ctest: installs the build into a temporary prefix and checks it.
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(path bin/sweepstead share/applications/sweepstead.desktop
             share/icons/hicolor/scalable/apps/sweepstead.svg share/icons/hicolor/256x256/apps/sweepstead.png
             share/sweepstead/RulePacks)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/sweepstead.desktop" entry)
foreach(line "Name=Sweepstead" "Exec=sweepstead" "Icon=sweepstead" "Categories=System;Filesystem;")
  string(FIND "${entry}" "${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
file(READ "${prefix}/share/icons/hicolor/256x256/apps/sweepstead.png" header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452000001000000010")
  message(FATAL_ERROR "the 256-px icon is not a 256 x 256 PNG: ${header}")
endif()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} "${prefix}/share/applications/sweepstead.desktop"
                  RESULT_VARIABLE valid OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # A hint about more than one main category counts too: menus would list
  # the application once under each.
  if(NOT valid EQUAL 0 OR out MATCHES "error" OR out MATCHES "main categor")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()
file(REMOVE_RECURSE "${prefix}")
