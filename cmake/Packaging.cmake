# Installing and packaging: a Debian package that puts the program in /usr, and a relocatable archive for
# the per-user install (one folder: the launcher, bin/, share/). scripts/package builds and signs both.

include(GNUInstallDirs)

install(TARGETS qelvane RUNTIME DESTINATION bin COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/dev.qelvane.app.desktop DESTINATION share/applications COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/qelvane COMPONENT program)
# What a Debian package's documentation holds: the release notes as a Debian changelog and the manual page,
# both compressed without a time stamp, so that two builds of one version give the same bytes.
set(QELVANE_MAINTAINER "Qelvane <hello@qelvane.dev>")
set(docs ${PROJECT_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${docs}/changelog.gz ${docs}/qelvane.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${docs}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DVERSION=${PROJECT_VERSION}
          "-DMAINTAINER=${QELVANE_MAINTAINER}" -DOUT=${docs}/changelog -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/qelvane.1 ${docs}/qelvane.1
  COMMAND gzip -9nf ${docs}/changelog ${docs}/qelvane.1
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/qelvane.1
          ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Writing the changelog and the manual page"
  VERBATIM)
add_custom_target(qelvane_docs ALL DEPENDS ${docs}/changelog.gz ${docs}/qelvane.1.gz)
install(FILES ${docs}/changelog.gz DESTINATION share/doc/qelvane COMPONENT program)
install(FILES ${docs}/qelvane.1.gz DESTINATION share/man/man1 COMPONENT program)
# The icon is drawn by the program itself (target qelvane_icon); a tree that never made it installs none.
install(FILES ${PROJECT_BINARY_DIR}/icon/dev.qelvane.app.png DESTINATION share/icons/hicolor/512x512@2/apps
        COMPONENT program OPTIONAL)
# Only the per-user archive has a launcher at its top.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/qelvane-launcher.sh DESTINATION . RENAME qelvane COMPONENT launcher)
# The archive's mark: only a folder carrying it is ever offered the move into the user's programs.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/per-user-archive DESTINATION share/qelvane COMPONENT launcher)

add_custom_target(qelvane_icon
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/icon-scene
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QELVANE_SNAPSHOT_PROCESSES=1
          $<TARGET_FILE:qelvane> --snapshot ${PROJECT_BINARY_DIR}/icon-scene --only shell-appicon
  COMMAND ${CMAKE_COMMAND} -DSCENES=${PROJECT_BINARY_DIR}/icon-scene -DOUT=${PROJECT_BINARY_DIR}/icon/dev.qelvane.app.png
          -P ${PROJECT_SOURCE_DIR}/cmake/PickIcon.cmake
  DEPENDS qelvane
  COMMENT "Drawing the application icon")

set(CPACK_PACKAGE_NAME qelvane)
set(CPACK_PACKAGE_VENDOR "Qelvane")
set(CPACK_PACKAGE_CONTACT "${QELVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray system monitor with a running mascot")
# The extended description, in lines Debian's tools show as they are.
set(CPACK_PACKAGE_DESCRIPTION "Qelvane lives in the system tray as a small animated mascot that runs faster
the harder the computer works. A click opens a floating panel with cards for
the CPU, memory, disk, network, GPU, battery and heat, a list of processes to
search and quit, a shop of mascots paid for in Fish earned by using the
computer, and the weather in a painted sky.

It runs on X11 desktops (or XWayland) with a system tray: an XEmbed tray or a
StatusNotifierItem host.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://qelvane.dev")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "qelvane-${PROJECT_VERSION}-linux-x86_64")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened when first needed rather than linked, so the scan of the program above cannot see them.
# libXss gives the X11 idle time; libxcb-xfixes0 watches the tray's owner.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4 (>= 7.85.0), libssl3 (>= 3.0.0), libarchive13 (>= 3.3.3), libcld2-0, libmecab2 (>= 0.996), \
libxss1, libx11-6, libxcb-xfixes0")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_FILE_NAME "qelvane_${PROJECT_VERSION}_amd64.deb")
# The fonts the panel draws with are packages of their own, and so is the dictionary Japanese place names
# are read with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-inter, fonts-noto-color-emoji, fonts-comfortaa, fonts-jetbrains-mono, mecab-ipadic-utf8")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)
set(CPACK_GENERATOR "DEB;TXZ")
include(CPack)
