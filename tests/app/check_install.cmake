cmake_minimum_required(VERSION 3.25)
# Installs the build into a scratch prefix and checks what the desktop needs to find the program:
# both programs, the menu entry, the software centre's entry and the icon in every size; and what
# a shell user needs: the manual pages (rendered without warnings where groff is present) and a
# bash completion that completes. Run as:
#   cmake -DBUILD_DIR=<build folder> -DAPP_ID=<desktop id> -P check_install.cmake
set(prefix ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()
set(icons share/icons/hicolor)
foreach(file bin/brindle bin/brindle-cli share/applications/${APP_ID}.desktop
             share/metainfo/${APP_ID}.metainfo.xml ${icons}/scalable/apps/brindle.svg
             share/man/man1/brindle.1.gz share/man/man1/brindle-cli.1.gz
             share/bash-completion/completions/brindle-cli)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Each picture is as large as the folder it is in says (width and height from the PNG header).
foreach(size 16 32 48 64 128 256)
  set(icon ${prefix}/${icons}/${size}x${size}/apps/brindle.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "not installed: the ${size} px icon")
  endif()
  file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" expected ${expected})
  string(LENGTH ${expected} digits)
  math(EXPR zeros "8 - ${digits}")
  string(REPEAT "0" ${zeros} padding)
  if(NOT header STREQUAL "${padding}${expected}${padding}${expected}")
    message(FATAL_ERROR "the ${size} px icon is not ${size} by ${size}: ${header}")
  endif()
endforeach()
file(STRINGS ${prefix}/share/applications/${APP_ID}.desktop entry)
if(NOT "Exec=brindle %f" IN_LIST entry OR NOT "Icon=brindle" IN_LIST entry)
  message(FATAL_ERROR "the menu entry does not start the installed program with its icon")
endif()
find_program(GROFF groff)
if(GROFF)
  foreach(page brindle brindle-cli)
    execute_process(COMMAND gzip -dc ${prefix}/share/man/man1/${page}.1.gz
                    COMMAND ${GROFF} -man -ww -z
                    RESULTS_VARIABLE failed ERROR_VARIABLE report)
    if(NOT failed STREQUAL "0;0" OR report)
      message(FATAL_ERROR "the manual page ${page}.1 does not render cleanly: ${failed} ${report}")
    endif()
  endforeach()
endif()
execute_process(COMMAND bash -c "source '${prefix}/share/bash-completion/completions/brindle-cli'
  COMP_WORDS=(brindle-cli map --pro); COMP_CWORD=2; _brindle_cli; echo \"\${COMPREPLY[*]}\""
  OUTPUT_VARIABLE completed OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT completed STREQUAL "--protocol")
  message(FATAL_ERROR "bash completion of 'brindle-cli map --pro' gave '${completed}'")
endif()
file(REMOVE_RECURSE ${prefix})
