# The Debian package, made by CPack from the install rules (`./dev package`,
# or `cpack --config build/CPackConfig.cmake` after a build). Included last
# by the top-level CMakeLists.txt, once every install rule exists.
#
# The package installs under /usr through DESTDIR, so the install rules see
# the prefix the package will really have: the desktop entry's Path= is
# written from it at install time.

# What Debian wants in every package's documentation folder: the copyright
# and, for a package made by its own developers, the changelog, compressed
# (-n: no name or time stamp, so the same text gives the same bytes).
set(DC_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                   COMMAND gzip -9n -c ${DC_CHANGELOG} > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${DC_CHANGELOG} VERBATIM)
add_custom_target(dc_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION share/doc/dalvo-clock)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dalvo-clock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Dalvo Clock developers")
set(CPACK_PACKAGE_CONTACT "The Dalvo Clock developers <packages@dalvoclock.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://dalvoclock.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop clock with two picture designs and a sound player")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Dalvo Clock shows the time of day, refreshed every second in the format of\n"
       "the regional settings, in one of two small windows, each decorated with a\n"
       "picture and named after a song. Each clock window carries a miniature\n"
       "player for MIDI and WAV files with a gauge that follows playback. A\n"
       "greeting window picks the design; an About box and a three-page read-me\n"
       "window complete the program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps (dpkg-dev); the
# sound libraries, Qt's X11 platform plug-in and the fonts the windows are
# drawn with are loaded at run time, so they are named here. Qt's Wayland
# platform is recommended: without it the program runs on a Wayland desktop
# through its X server (XWayland). The Noto faces draw the markers and digits
# of the locales' clocks in their own scripts (Devanagari, Arabic, Burmese,
# Ethiopic, Malayalam, ...; Chinese, Japanese and Korean are in their own
# package); without them the clocks show those times in 24 hours with 0 to 9.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libpulse0, libfluidsynth3, libsndfile1, qt6-qpa-plugins, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, timgm6mb-soundfont | fluid-soundfont-gm, fonts-noto-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")

include(CPack)
