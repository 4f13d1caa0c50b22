# Installation and the Debian package (`make deb`).
#
# What is installed is named by target and by folder, never file by file,
# so that whatever is linked into the programs later (the reports, the
# calendar) is in the package without a change here:
#
#   /usr/bin/quarv3, /usr/bin/quarvadm      the program targets
#   /usr/share/quarvin/QUARV.HLP            the help file (see src/shell/help_file.h)
#   /usr/share/man/man1/*.1.gz              the manual pages of man/
#   /usr/share/doc/quarvin/copyright, changelog.gz
#
# The package's dependencies come from the shared libraries the programs
# link (dpkg-shlibdeps).
include(GNUInstallDirs)

set(QUARV_SHARE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/quarvin)
target_compile_definitions(quarv_shell PRIVATE QUARV_SHARE_DIR="${QUARV_SHARE_DIR}")

install(TARGETS quarv3 quarvadm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/src/shell/QUARV.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/quarvin)
install(FILES ${QUARV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarvin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarvin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The QUARVIN developers <quarvin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "staff telephone directory, address book and calendar in a text screen")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A keyboard-driven text-mode program with which an organisation's telephone
operator and its managers keep and consult a staff telephone directory,
miscellaneous numbers, reference notes, an address book of outside contacts
and a calendar of appointments. Users sign on with a user id and a password;
every menu, list, form and report is checked against the user's level and
written to an access log. quarvadm prepares the settings, the users and the
data files.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
