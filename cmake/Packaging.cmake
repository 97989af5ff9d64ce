# The installed layout and its Debian package (scripts/package.sh runs cpack on a built tree).
# Both programs go into one program folder, the system's: the engine identity and the place of the
# user's files derive from it. The updater stays inside Quillmaker; the package manager updates an
# installed copy, which cannot write its program folder.
include(GNUInstallDirs)

install(TARGETS Quillmaker quillmaker-batch quillmaker-style RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(QM_RESOURCES ${PROJECT_SOURCE_DIR}/resources)
# settings/ProgramFiles recognises an installed layout by this desktop entry, found from the
# program folder at ../share/applications: keep the two together.
set(QM_APP_ID org.quillmaker.Quillmaker)
install(FILES ${QM_RESOURCES}/${QM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QM_RESOURCES}/${QM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QM_RESOURCES}/icons/quillmaker.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${QM_RESOURCES}/icons/hicolor/${size}x${size}/quillmaker.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog go compressed as Debian wants them: gzip -9, no name or time stamp.
set(QM_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
set(QM_COMPRESSED)
foreach(source quillmaker-batch.1 quillmaker-style.1 Quillmaker.1 debian/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${QM_PACKAGING_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_PACKAGING_DIR}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${QM_RESOURCES}/${source} ${output}
    DEPENDS ${QM_RESOURCES}/${source}
    VERBATIM)
  list(APPEND QM_COMPRESSED ${output})
endforeach()
add_custom_target(qm_packaging_files ALL DEPENDS ${QM_COMPRESSED})
install(FILES ${QM_PACKAGING_DIR}/quillmaker-batch.1.gz ${QM_PACKAGING_DIR}/quillmaker-style.1.gz
              ${QM_PACKAGING_DIR}/Quillmaker.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QM_PACKAGING_DIR}/changelog.gz ${QM_RESOURCES}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmaker)
install(FILES ${QM_RESOURCES}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quillmaker)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmaker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillmaker developers <maintainers@quillmaker.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert batches of HTML files into Word documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmaker turns a list of HTML files, or every HTML file of a folder tree,\n\
into Word 97-2003 documents through a private, headless LibreOffice Writer\n\
engine that never touches the user's own LibreOffice windows. An HTML\n\
advertisement can be inserted at the head or the tail of every document.\n\
The window speaks Chinese; quillmaker-batch converts from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: the engine (not the -nogui variant, see the design), a font with Chinese
# glyphs for the window, and Qt's Chinese texts for its dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libreoffice-writer, libqt6webenginecore6-bin, fonts-wqy-zenhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
