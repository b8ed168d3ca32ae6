# Installing the program as a desktop program (binaries, menu entry, icons,
# AppStream metadata, manual pages) and its Debian package, built by CPack:
#   cpack -G DEB      (in a build folder; ./package.sh does it for a release build)
include(GNUInstallDirs)

# The release that PROJECT_VERSION names: its date goes into the AppStream
# metadata, the manual pages and the Debian changelog.
set(LUMISKOP_RELEASE_DATE "2026-12-13")
set(LUMISKOP_APPSTREAM_ID "cz.lumiskop.Lumiskop")
set(LUMISKOP_PACKAGE_MAINTAINER "Lumiskop developers <lumiskop@lumiskop.example>"
    CACHE STRING "Maintainer of the Debian package, as 'Name <address>'")
set(LUMISKOP_SCREENSHOT_URL "https://lumiskop.example/screenshots"
    CACHE STRING "Web folder that publishes the screenshots of packaging/screenshots")

set(LUMISKOP_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(LUMISKOP_PACKAGING_BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(LUMISKOP_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/lumiskop)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The Debian changelog wants the date as in e-mail headers, in English.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${LUMISKOP_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE LUMISKOP_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

install(TARGETS lumiskop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET lumiskop-catalog)
    install(TARGETS lumiskop-catalog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${LUMISKOP_PACKAGING_DIR}/lumiskop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${LUMISKOP_PACKAGING_DIR}/lumiskop.metainfo.xml.in
    ${LUMISKOP_PACKAGING_BINARY_DIR}/${LUMISKOP_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${LUMISKOP_PACKAGING_BINARY_DIR}/${LUMISKOP_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is kept rendered (scripts/render-program-icon.sh), so the build needs no renderer.
install(FILES resources/icons/lumiskop.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(GLOB LUMISKOP_ICON_PNGS CONFIGURE_DEPENDS resources/icons/lumiskop-*.png)
foreach(LUMISKOP_ICON_PNG ${LUMISKOP_ICON_PNGS})
    string(REGEX REPLACE ".*-([0-9]+)\\.png$" "\\1" LUMISKOP_ICON_SIZE ${LUMISKOP_ICON_PNG})
    install(FILES ${LUMISKOP_ICON_PNG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${LUMISKOP_ICON_SIZE}x${LUMISKOP_ICON_SIZE}/apps
        RENAME lumiskop.png)
endforeach()

# Manual pages and the Debian changelog are installed compressed, without a
# time stamp in the compressed file, so that two builds give the same package.
find_program(LUMISKOP_GZIP gzip REQUIRED)
set(LUMISKOP_COMPRESSED_FILES)
function(lumiskop_install_compressed template destination)
    get_filename_component(name ${template} NAME_WLE)
    file(RELATIVE_PATH relative ${LUMISKOP_PACKAGING_DIR} ${template})
    get_filename_component(folder ${relative} DIRECTORY)
    set(configured ${LUMISKOP_PACKAGING_BINARY_DIR}/${folder}/${name})
    configure_file(${template} ${configured} @ONLY)
    add_custom_command(OUTPUT ${configured}.gz
        COMMAND ${LUMISKOP_GZIP} -9 -n -c ${configured} > ${configured}.gz
        DEPENDS ${configured} VERBATIM)
    set(LUMISKOP_COMPRESSED_FILES ${LUMISKOP_COMPRESSED_FILES} ${configured}.gz PARENT_SCOPE)
    install(FILES ${configured}.gz DESTINATION ${destination})
endfunction()
lumiskop_install_compressed(${LUMISKOP_PACKAGING_DIR}/man/lumiskop.1.in ${CMAKE_INSTALL_MANDIR}/man1)
lumiskop_install_compressed(${LUMISKOP_PACKAGING_DIR}/man/lumiskop-catalog.1.in ${CMAKE_INSTALL_MANDIR}/man1)
lumiskop_install_compressed(${LUMISKOP_PACKAGING_DIR}/man/cs/lumiskop.1.in ${CMAKE_INSTALL_MANDIR}/cs/man1)
lumiskop_install_compressed(${LUMISKOP_PACKAGING_DIR}/man/cs/lumiskop-catalog.1.in ${CMAKE_INSTALL_MANDIR}/cs/man1)
lumiskop_install_compressed(${LUMISKOP_PACKAGING_DIR}/debian/changelog.in ${LUMISKOP_DOC_DIR})
add_custom_target(lumiskop_packaging_files ALL DEPENDS ${LUMISKOP_COMPRESSED_FILES})
install(FILES ${LUMISKOP_PACKAGING_DIR}/debian/copyright DESTINATION ${LUMISKOP_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumiskop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lumiskop developers")
set(CPACK_PACKAGE_CONTACT ${LUMISKOP_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of metadata about geographic data sets")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${LUMISKOP_PACKAGING_DIR}/debian/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LUMISKOP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries; the plugins and translations that Qt
# loads at run time do not show there: the SQLite driver of Qt SQL and Qt's own
# Czech texts (the standard buttons' Ano, Ne, Storno).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
# Without qt6-wayland a Wayland desktop shows the program through XWayland;
# the PostgreSQL driver is loaded only for catalogues on a server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libqt6sql6-psql")
include(CPack)

# The install and the package are tested with the binaries of this build folder.
if(BUILD_TESTING)
    set(LUMISKOP_PACKAGING_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging-tests)
    add_test(NAME package_install
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging/check-install.sh
                ${CMAKE_BINARY_DIR} ${LUMISKOP_PACKAGING_TEST_DIR}/install)
    add_test(NAME package_deb
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging/check-package.sh
                ${CMAKE_BINARY_DIR} ${LUMISKOP_PACKAGING_TEST_DIR}/deb ${PROJECT_VERSION})
    set_tests_properties(package_install package_deb PROPERTIES LABELS packaging)
endif()
