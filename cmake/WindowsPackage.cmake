# Windows packages: the NSIS installer and the portable zip, built by the
# windows_package target into the build tree.
find_program(MAKENSIS makensis REQUIRED)
find_program(ZIP zip REQUIRED)

set(win_dir ${PROJECT_SOURCE_DIR}/platform/win)
set(ZINTREL_SETUP ${PROJECT_BINARY_DIR}/zintrel-${PROJECT_VERSION}-setup.exe)
set(ZINTREL_ZIP ${PROJECT_BINARY_DIR}/zintrel-${PROJECT_VERSION}-portable.zip)
set(zip_dir ${PROJECT_BINARY_DIR}/portable/zintrel-${PROJECT_VERSION})

add_custom_command(OUTPUT ${ZINTREL_SETUP}
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DEXE=$<TARGET_FILE:zintrel>
          -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DICON=${ZINTREL_ICO} -DOUTFILE=${ZINTREL_SETUP}
          ${win_dir}/installer.nsi
  DEPENDS zintrel ${win_dir}/installer.nsi ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Building the installer" VERBATIM)

add_custom_command(OUTPUT ${ZINTREL_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir} ${ZINTREL_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zintrel> ${zip_dir}/zintrel.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_dir}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${win_dir}/ReadMe.txt ${zip_dir}/ReadMe.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/portable
          ${ZIP} -q -r ${ZINTREL_ZIP} zintrel-${PROJECT_VERSION}
  DEPENDS zintrel ${win_dir}/ReadMe.txt ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Building the portable zip" VERBATIM)

add_custom_target(windows_package DEPENDS ${ZINTREL_SETUP} ${ZINTREL_ZIP})
