# Installation (GNUInstallDirs) and the Debian package (CPack). The version of every
# program, of the manual pages and of the package is the project's VERSION.

set(GRAX_PACKAGE_CONTACT "The graxians developers <graxians@example.org>"
    CACHE STRING "Maintainer of the Debian package and signer of its changelog")

foreach(program graxians graxinst graxunin graxturn graxcfg graxreport twgen twdump)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The copyright file in the machine-readable Debian format, made from LICENSE so that the
# licence is written once.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n+Copyright [^\n]*\n+" "" terms "${licence}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
set(copyright_file ${CMAKE_BINARY_DIR}/packaging/copyright)
file(WRITE ${copyright_file}
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "\n"
     "License: Expat\n"
     " ${terms}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

# The Debian changelog, dated by SOURCE_DATE_EPOCH when it is set (string(TIMESTAMP) reads it).
string(TIMESTAMP GRAX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
               @ONLY)
set(docs ${copyright_file} ${CMAKE_SOURCE_DIR}/README.md)
find_program(GRAX_GZIP gzip)
if(GRAX_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GRAX_GZIP} -9nf -k ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  list(APPEND docs ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
else()
  list(APPEND docs ${CMAKE_BINARY_DIR}/packaging/changelog)
endif()
install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB (scripts/package.sh). The binary package holds the programs, the manual
# pages, the examples, the README, the changelog and the copyright file.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The graxians developers")
set(CPACK_PACKAGE_CONTACT "${GRAX_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "computer-run hostile empire for TradeWars 2002 v2")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package is staged through DESTDIR with its real prefix in force, so that the pages and
# examples filled in at install time name /usr, not the staging directory.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "graxians plants a computer-run hostile empire, the Graxians, in an existing
TradeWars 2002 (version 2) universe and keeps it alive day by day, reading and
writing the game's TW*.DAT data files in place. It is meant for system
operators who run the game under DOSBox or dosemu and run the empire nightly
from cron or a systemd timer on the same files.
.
The package holds the daily run (graxians), the installer (graxinst), the
uninstaller (graxunin), the turn reset (graxturn), the full-screen settings
editor (graxcfg), the season report with its territory map and charts
(graxreport), and twgen and twdump, which make and show demonstration
universes.")
include(CPack)
