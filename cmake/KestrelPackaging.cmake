# What `cmake --install` puts in place besides the programs, and the package (cpack): a Debian
# package, or for Windows a zip.
include(GNUInstallDirs)

if(WIN32)
  # A Windows program keeps its files beside it: the zip holds one folder with the program,
  # the user guide and a short README (CR LF, for Notepad).
  install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.html DESTINATION .)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt.in ${PROJECT_BINARY_DIR}/README.txt NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME kestrelcode-cli)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME kestrelcode-cli-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

if(KESTREL_BUILD_APP)
  install(FILES ${PROJECT_SOURCE_DIR}/data/kestrelcode.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/kestrelcode.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Beside the data, not under doc/: minimal systems drop /usr/share/doc, and Help > Info opens it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.html DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrelcode)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrelcode)
set(CPACK_PACKAGE_VENDOR "Kestrelcode")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kestrelcode maintainers <maintainers@kestrelcode.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "message and file encryption (desktop and command line)")
set(CPACK_PACKAGE_DESCRIPTION "Encrypts text messages to a correspondent's elliptic-curve public key \
and whole files under a passphrase (compressed, then Blowfish). A Qt desktop program and a \
command-line program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kestrelcode_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrelcode.invalid")
# The libraries the programs link (Qt, the C++ runtime) from dpkg-shlibdeps; the platform plugins
# that draw windows are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KESTREL_BUILD_APP)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)
