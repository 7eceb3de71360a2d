cmake_minimum_required(VERSION 3.25)
# Installs the build into a scratch prefix and checks what the desktop needs to find the program:
# both programs, the menu entry (valid by the desktop's own rules when the checker is present)
# and its icon; and what a shell user needs: the manual page (rendered without warnings where
# groff is present) and a bash completion that completes. Run as: cmake -DBUILD_DIR=<build folder> -P check_install.cmake
set(prefix ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()
foreach(file bin/brindle bin/brindle-cli share/applications/brindle.desktop
             share/icons/hicolor/64x64/apps/brindle.png share/man/man1/brindle-cli.1
             share/bash-completion/completions/brindle-cli)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS ${prefix}/share/applications/brindle.desktop entry)
if(NOT "Exec=brindle" IN_LIST entry OR NOT "Icon=brindle" IN_LIST entry)
  message(FATAL_ERROR "the menu entry does not start the installed program with its icon")
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/brindle.desktop
                  RESULT_VARIABLE failed OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(failed)
    message(FATAL_ERROR "invalid menu entry: ${report}")
  endif()
endif()
find_program(GROFF groff)
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -ww -z ${prefix}/share/man/man1/brindle-cli.1
                  RESULT_VARIABLE failed ERROR_VARIABLE report)
  if(failed OR report)
    message(FATAL_ERROR "the manual page does not render cleanly: ${report}")
  endif()
endif()
execute_process(COMMAND bash -c "source '${prefix}/share/bash-completion/completions/brindle-cli'
  COMP_WORDS=(brindle-cli map --pro); COMP_CWORD=2; _brindle_cli; echo \"\${COMPREPLY[*]}\""
  OUTPUT_VARIABLE completed OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT completed STREQUAL "--protocol")
  message(FATAL_ERROR "bash completion of 'brindle-cli map --pro' gave '${completed}'")
endif()
file(REMOVE_RECURSE ${prefix})
