# Installing and packaging: a Debian package that puts the program in /usr, and a relocatable archive for
# the per-user install (one folder: the launcher, bin/, share/). scripts/package builds and signs both.

include(GNUInstallDirs)

install(TARGETS qelvane RUNTIME DESTINATION bin COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/dev.qelvane.app.desktop DESTINATION share/applications COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION share/doc/qelvane COMPONENT program)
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
set(CPACK_PACKAGE_CONTACT "Qelvane <hello@qelvane.dev>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A tray system monitor with a running mascot")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "qelvane-${PROJECT_VERSION}-linux-x86_64")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened when first needed rather than linked, so the scan of the program above cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4 (>= 7.85.0), libssl3 (>= 3.0.0), libarchive13 (>= 3.3.3), libcld2-0, libmecab2 (>= 0.996)")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_FILE_NAME "qelvane_${PROJECT_VERSION}_amd64.deb")
# The fonts the panel draws with are packages of their own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-inter, fonts-noto-color-emoji, fonts-comfortaa, fonts-jetbrains-mono")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)
set(CPACK_GENERATOR "DEB;TXZ")
include(CPack)
