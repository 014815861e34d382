# The Debian package: `cpack -G DEB` in a release build folder leaves
# qrb-ibbs_<version>_<arch>.deb there. scripts/package.sh does the whole of it.
set(QRB_MAINTAINER "QRB-IBBS developers <maintainers@qrb-ibbs.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME qrb-ibbs)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QRB-IBBS developers")
set(CPACK_PACKAGE_CONTACT ${QRB_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "InterBBS score league for the Quorba Slots door game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_PACKAGE_NAME qrb-ibbs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QRB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "binkd, crashmail")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[QRB-IBBS carries the players' scores of the door game Quorba Slots between
the bulletin-board systems of a league, so that every board shows the same
league list: the ten best scores of the league and the all-time high score.
.
One board is the league's co-ordinator; it collects the other boards' score
packets, ranks them and sends the ranked list back. The program never talks
to the network itself: it writes score packets and FTS-0001 file-attach
netmail for a FidoNet mailer such as binkd with the crashmail tosser, and
reads the packets the mailer receives. Each run does one job and ends, so it
is run from cron or a systemd timer; examples for both, and for the mailers,
are in /usr/share/doc/qrb-ibbs/examples.
.
The package holds qrb-ibbs (outbound and inbound runs and the setup
utility) and qrb-view, which prints every file of the league as a readable
table or as JSON.]=])
if(TARGET qrb-bulletin)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "\n"
    "qrb-bulletin writes the league standings as ANSI and ASCII bulletins for\n"
    "the board's callers and as a web page.")
endif()

include(CPack)
