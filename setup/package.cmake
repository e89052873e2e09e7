# The Debian package, made by `cpack -G DEB` in a build folder:
# armothek_<version>_<arch>.deb with everything `cmake --install` puts in
# place, under /usr. Its Depends are computed from the programs' shared
# libraries (dpkg-shlibdeps), with the fonts the PDF report draws with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME armothek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ARMOTHEK maintainers <armothek@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven catalogue of a private gun collection")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "ARMOTHEK keeps the catalogue of a private gun collection in an 80x25 terminal:\n"
  "numbered entries in fixed-length record files, three indexes in the dBASE\n"
  ".NDX layout, searches and reports with totals, CSV import and export,\n"
  "backups, and a valuation report for insurance (text or PDF).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a library the programs link: cairo finds the fonts at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, bash-completion")
include(CPack)
