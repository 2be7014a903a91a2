# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs.
# The package installs under the prefix the build was configured with, because the service units
# name the program by its full path: configure with -DCMAKE_INSTALL_PREFIX=/usr for a package.
# dpkg-shlibdeps finds the libraries the programs link; Qt's platform plugins and its SVG icon
# engine load at run time, so the packages holding them are named here.
set(CPACK_PACKAGE_NAME ravelin)
set(CPACK_PACKAGE_VENDOR "The Ravelin developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Draw automation jobs as small graphs and run them")
set(CPACK_PACKAGE_DESCRIPTION "Ravelin draws automation jobs as small graphs: events start \
flows, actions copy files, run programs, send and fetch mail, query databases and call HTTP, \
conditions branch. The desktop program keeps jobs in folders and test-runs them with a live run \
log, break points and single stepping; ravelin-cli runs the same jobs headless and as a service.")
set(CPACK_PACKAGE_CONTACT "The Ravelin developers <maintainers@ravelin.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsystemd and the ODBC driver manager are opened at run time (platform/shared_library.h),
# which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libsystemd0, libodbc2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
include(CPack)
