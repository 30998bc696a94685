# SPDX-License-Identifier: GPL-3.0-or-later
# What an installed Tarn carries beyond the programs (manual pages, the software-centre entry,
# the copyright), and the Debian package made of it all by `cpack -G DEB` (scripts/package).
include(GNUInstallDirs)

# Manual pages, compressed as Debian keeps them.
find_program(GZIP gzip REQUIRED)
set(man_pages tarn tarn-pgp tarn-console tarn-sdel)
set(man_files)
foreach(page IN LISTS man_pages)
    set(source ${PROJECT_SOURCE_DIR}/data/man/${page}.1)
    set(packed ${CMAKE_BINARY_DIR}/share/man/man1/${page}.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
        COMMAND ${GZIP} -9nc ${source} > ${packed}
        DEPENDS ${source} VERBATIM)
    list(APPEND man_files ${packed})
endforeach()
add_custom_target(tarn_man_pages ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The software-centre entry with its texts in every language (cmake/catalogues.cmake).
set(metainfo ${CMAKE_BINARY_DIR}/share/metainfo/invalid.tarn.Tarn.metainfo.xml)
add_custom_command(OUTPUT ${metainfo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/metainfo
    COMMAND ${TARN_MSGFMT} --xml --template=${PROJECT_SOURCE_DIR}/data/tarn.metainfo.xml
        -d ${TARN_PO_DIR} -o ${metainfo}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/tarn.metainfo.xml ${TARN_PO_FILES} ${TARN_PO_DIR}/LINGUAS
    VERBATIM)
add_custom_target(tarn_metainfo ALL DEPENDS ${metainfo})
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian looks for both under the package's own name.
set(changelog ${CMAKE_BINARY_DIR}/share/doc/tarn/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/doc/tarn
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/data/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog VERBATIM)
add_custom_target(tarn_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarn)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarn developers <tarn@tarn.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop front end for PGP 2.x command lines")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarn lets you pick a file, user IDs, key rings and options in small windows
and turns each choice into one PGP 2.x command line, started in a console
window of its own, where GnuPG carries it out through tarn-pgp. Tarn never
reads PGP's output and never handles a pass phrase. Files opened from the
file manager or dropped on its window open the operation their contents
call for.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries actually linked come from dpkg-shlibdeps; the rest Tarn starts by name or
# loads itself: Qt's SVG image plugin draws the pictures (a package of its own from Qt 6.8 on
# Debian 13, part of the library on Debian 12's 6.4), and the windows' face is Nimbus Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-svg-plugins | libqt6svg6 (<< 6.5), fonts-urw-base35, gnupg, gnupg-utils, gpg-agent, pinentry-curses, xterm | x-terminal-emulator")
# Qt's own texts (a message box's button) in the user's language; the fonts the console's xterm
# face borrows Greek, Arabic and CJK glyphs from.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gnupg1, xdg-utils, qt6-translations-l10n, fonts-dejavu-core, fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei")
# sq reads and writes the newer OpenPGP format (RFC 9580) that GnuPG cannot, from 1.3 on; a
# terminal whose text a screen reader can read, for the consoles while one runs; what shows
# Tarn's entries in the menus of Nautilus and Caja, which read none of their own.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "sq (>= 1.3), gnome-terminal | xfce4-terminal, python3-nautilus, caja-actions")
include(CPack)
