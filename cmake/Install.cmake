# Installation layout (cmake --install) and the Debian package (cpack -G DEB).
#
#   bin/r7config
#   share/r7config/modules/                 shipped data, read-only; the program
#                                           copies it to ~/.local/share/r7config
#   lib/udev/rules.d/70-r7config.rules      access to the keyboard for the seat's user
#   share/applications/io.github.r7config.desktop
#   share/metainfo/io.github.r7config.metainfo.xml
#   share/icons/hicolor/<n>x<n>/apps/r7config.png
#   share/man/man1/r7config.1.gz                the manual page
#   share/bash-completion/completions/r7config  completion of the subcommands
include(GNUInstallDirs)

set(R7_RELEASE_DATE "2026-12-12")
set(r7_data_dir ${CMAKE_INSTALL_DATADIR}/r7config/modules)

# The application icon, drawn by the skin generator.
set(r7_icon_dir ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${r7_icon_dir}/icons.stamp
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:r7skins> --icons ${r7_icon_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${r7_icon_dir}/icons.stamp
  DEPENDS r7skins
  COMMENT "Drawing the application icon")
add_custom_target(r7_icons ALL DEPENDS ${r7_icon_dir}/icons.stamp)
# Building the program alone is enough for cmake --install and cpack.
add_dependencies(r7config r7_icons)

configure_file(${CMAKE_SOURCE_DIR}/packaging/io.github.r7config.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/io.github.r7config.metainfo.xml @ONLY)

install(TARGETS r7config RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The shipped data comes from the sources, not from bin/modules, where a
# developer's own configuration, profiles and macros live; only the skins,
# which are drawn at build time, come from the build.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/modules/ DESTINATION ${r7_data_dir})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/modules/img DESTINATION ${r7_data_dir}
        PATTERN "*.stamp" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/udev/70-r7config.rules DESTINATION lib/udev/rules.d)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.r7config.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/io.github.r7config.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${r7_icon_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.png")

# The manual page, compressed as Debian ships them, and the bash completion.
find_program(R7_GZIP gzip)
if(R7_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/r7config.1.gz
    COMMAND ${R7_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/r7config.1 > ${CMAKE_BINARY_DIR}/packaging/r7config.1.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/r7config.1
    COMMENT "Compressing the manual page")
  add_custom_target(r7_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/r7config.1.gz)
  add_dependencies(r7config r7_manpage)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/r7config.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/r7config.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/r7config.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME r7config)

# cpack -G DEB in the build folder makes r7config_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME r7config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "r7config developers <r7config@r7-keyboard.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the R7 USB gaming keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Reassigns keys, sets the lighting with an animated preview, records macros\nfrom the desktop and switches the keyboard's on-board profiles.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.r7-keyboard.example/")
# Libraries come from dpkg-shlibdeps; what the program loads at run time
# without linking it is listed here: the QML modules the scene imports,
# GStreamer's plugins for sound (plugins-base: playbin; plugins-good: the WAV
# and MP3 decoders and the sound server's sink) and the fonts the scene
# names. (libhidapi-hidraw0 and libgstreamer1.0-0 come with the libraries.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtqml-workerscript, qml6-module-qtquick-window, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-liberation2, fonts-wqy-microhei")
# On a Wayland desktop the program runs as a native client where Qt's Wayland
# platform is installed: the compositor moves its frameless window, brings it
# forward for a second start and scales it sharply. Without it Qt falls back
# to Xwayland, which also works: recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The scene compiled ahead of time (view/CMakeLists.txt) calls Qt Qml's
# private API, which holds for exactly the Qt it was built against.
get_property(r7_scene_aot GLOBAL PROPERTY R7_SCENE_AOT)
if(r7_scene_aot)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-declarative-abi (= ${Qt6Qml_VERSION})")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
