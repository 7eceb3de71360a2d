# Install helpers for files that Debian keeps compressed (manual pages, the changelog).
include(GNUInstallDirs)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# brindle_install_gzipped(SOURCE DESTINATION [NAME name]): installs SOURCE compressed as
# DESTINATION/NAME.gz (NAME defaults to SOURCE's file name). gzip -n leaves out the name and the
# time stamp, so the same text always gives the same bytes.
function(brindle_install_gzipped source destination)
  cmake_parse_arguments(ARG "" "NAME" "" ${ARGN})
  get_filename_component(source ${source} ABSOLUTE)
  if(NOT ARG_NAME)
    get_filename_component(ARG_NAME ${source} NAME)
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${ARG_NAME})
  set(packed ${copy}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gzipped
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${ARG_NAME}" target)
  add_custom_target(${target} ALL DEPENDS ${packed})
  install(FILES ${packed} DESTINATION ${destination})
endfunction()

# brindle_install_manpage(PAGE): a section 1 manual page, compressed as man-db expects.
function(brindle_install_manpage page)
  brindle_install_gzipped(${page} ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
