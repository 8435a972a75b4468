# `cmake --install build --prefix P`: the app and the reference server in
# P/bin, the app's packaged data (build/data: configuration, shipped bundles,
# voice and sound catalog) in P/share/spielleiter, the content-server folder
# the reference server serves in P/share/spielleiter-server/content, and the
# desktop entry and icons where an XDG desktop looks for them.
#
# The binary finds its data relative to itself (SPL_INSTALLED_DATA_DIR, set
# on the engine in src/CMakeLists.txt), so any prefix and DESTDIR work.
set(SPL_APP_ID de.spielleiter.app)

install(TARGETS spielleiter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
install(DIRECTORY ${PROJECT_BINARY_DIR}/data/ DESTINATION ${SPL_INSTALL_DATA_DIR} COMPONENT app)

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${SPL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
foreach(size 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${SPL_APP_ID}-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${SPL_APP_ID}.png COMPONENT app)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${SPL_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT app)

if(TARGET spielleiter-server)
  install(TARGETS spielleiter-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/content-server/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/spielleiter-server/content COMPONENT server)
endif()
