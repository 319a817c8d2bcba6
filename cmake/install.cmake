# Installing tinyphone as a desktop app (binary, assets, menu entry, icons, AppStream data, man
# page) and packaging it as a .deb with CPack: `cmake --install build/release --prefix /usr`,
# `cpack --config build/release/CPackConfig.cmake -G DEB`.
include(GNUInstallDirs)
set(TP_APP_ID org.tinyphone.Tinyphone)

# A build folder holds its binary with the assets beside it, as an install does.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)

install(TARGETS tinyphone RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tinyphone_probe LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tinyphone)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tinyphone)
install(FILES data/${TP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${TP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian wants its man pages and changelog compressed, without time stamps.
find_program(GZIP gzip REQUIRED)
set(TP_MAN ${CMAKE_BINARY_DIR}/tinyphone.6.gz)
set(TP_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TP_MAN}
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/tinyphone.6 > ${TP_MAN}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/tinyphone.6)
add_custom_command(OUTPUT ${TP_CHANGELOG}
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${TP_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog)
add_custom_target(install_docs ALL DEPENDS ${TP_MAN} ${TP_CHANGELOG})
install(FILES ${TP_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/copyright ${TP_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tinyphone)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tinyphone developers <developers@tinyphone.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pretend smartphone for small children")
set(CPACK_PACKAGE_DESCRIPTION "A bright, simple pretend phone for small children: a home
screen with the time, the date and a battery gauge, a menu and an apps grid,
and small apps to play with: a camera, a talk-back toy, videos, games, music
and a settings page.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps section "games" for programs under /usr/games; this one installs in bin/.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries the binary links, as dpkg-shlibdeps finds them; the fonts it draws with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FFmpeg's format, codec, scaling and device libraries and SDL_image (sprites other than PNGs)
# are loaded at run time, where dpkg-shlibdeps cannot see them.
list(JOIN FFMPEG_LOADED_PACKAGES ", " TP_LOADED_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-dejavu-core, ${TP_LOADED_DEPENDS}, libsdl2-image-${SDL2_IMAGE_MAJOR}.0-0")
# The Noto fonts draw the scripts DejaVu lacks (Japanese, Chinese, Korean, Indic and more):
# without them a culture of such a script shows its dates in en-US.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-noto-core, fonts-noto-cjk")
# Turns a video site's page into a media URL; without it only direct media URLs play.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "yt-dlp")
include(CPack)
