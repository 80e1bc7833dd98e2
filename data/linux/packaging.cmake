# The Debian package (scripts/package runs cpack -G DEB in a Release tree). Library dependencies
# are computed by dpkg-shlibdeps from the installed binaries; only what no binary links is named.
set(TARVEX_PACKAGE_MAINTAINER "The Tarvex developers <tarvex@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarvex developers")
set(CPACK_PACKAGE_CONTACT ${TARVEX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lap times, speed traces and track maps from F1-2000 replays")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvex is a lap-telemetry companion for the 2000 racing game F1-2000. It reads\n"
    "the game's replay files (.vcr), splits every car's position samples into laps\n"
    "and shows them as a timing table, speed traces against time or distance and a\n"
    "track map of driving lines, tied together by one cursor. Drivers trade single\n"
    "laps as hotlap files (.lap), and a secure hotlap client watches the game's\n"
    "replay folder during a competition run and records a verdict for every car.\n"
    "\n"
    "The command-line tool tarvex-cli prints lap tables and extracts hotlaps in bulk.")
# (No ";" in the text: CMake would take it for a list separator.)
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARVEX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/tarvex/tarvex")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The timing table is laid out for Arial's metrics, which Liberation Sans matches; F1-2000 itself
# runs under Wine on Linux.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
