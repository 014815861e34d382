# What `cmake --install` puts on a sysop's machine: the programs, their manual pages
# (compressed, as man-db and Debian expect them), and the documentation folder with the
# README, the first-board guide, the changelog, the copyright notice and the scheduler
# and mailer examples.
# Tests, fuzzers and benchmarks are never installed.
include(GNUInstallDirs)

set(QRB_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/qrb-ibbs)

set(QRB_PROGRAMS qrb-ibbs)
foreach(program qrb-view qrb-bulletin qrb-keys)
  if(TARGET ${program})
    list(APPEND QRB_PROGRAMS ${program})
  endif()
endforeach()
install(TARGETS ${QRB_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The changelog names the version it describes first; a version raised without a
# changelog entry stops the configure step.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog QRB_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT QRB_CHANGELOG_TOP MATCHES "^qrb-ibbs \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with an entry for ${PROJECT_VERSION}: ${QRB_CHANGELOG_TOP}")
endif()

# Pages of section 1 for every program installed, and the page of the file formats.
set(QRB_MAN_PAGES)
foreach(program ${QRB_PROGRAMS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/man/${program}.1)
    list(APPEND QRB_MAN_PAGES ${program}.1)
  endif()
endforeach()
list(APPEND QRB_MAN_PAGES qrb-ibbs.5)

find_program(QRB_GZIP gzip REQUIRED)
set(QRB_COMPRESSED)
foreach(page ${QRB_MAN_PAGES})
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${QRB_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND QRB_COMPRESSED ${out})
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${QRB_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
list(APPEND QRB_COMPRESSED ${changelog})
add_custom_target(qrb_docs ALL DEPENDS ${QRB_COMPRESSED})

install(FILES README.md docs/first-board.md packaging/copyright ${changelog} DESTINATION ${QRB_DOC_DIR})
install(DIRECTORY examples/ DESTINATION ${QRB_DOC_DIR}/examples
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Checks of what is installed: the layout of `cmake --install`, the manual pages, and
# the examples against the demo's own mailer set-up and systemd.
if(QRB_TESTS)
  add_test(NAME install.layout
    COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install-test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME install.man_pages
    COMMAND ${CMAKE_SOURCE_DIR}/tests/install/man-pages-test.sh)
  foreach(check mailers schedulers units hubtoss)
    add_test(NAME install.examples_${check}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/install/examples-test.sh ${check} $<TARGET_FILE:qrb-ibbs>)
    set_tests_properties(install.examples_${check} PROPERTIES TIMEOUT 120)
  endforeach()
  # The zip for Windows sysops, put together from stand-in programs (scripts/windows-zip.py;
  # the Windows step of CI checks the zip of the real ones).
  add_test(NAME install.windows_zip
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/windows-zip-test.py)
endif()
