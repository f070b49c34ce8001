# What `cmake --install build --prefix DIR` puts on a desktop: the program and the engine
# tool, the help topics, the menu entry (which also takes tel: links), the icon in the
# hicolor theme and the AppStream description software centres show.
include(GNUInstallDirs)
install(TARGETS telvora tvdb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/telvora/help
        FILES_MATCHING PATTERN "*.html")
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/telvora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/pictures/Telvora1.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME telvora.svg)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/org.telvora.Telvora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
