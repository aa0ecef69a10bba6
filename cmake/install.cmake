# What `cmake --install` puts where a Debian desktop looks: the game in bin/,
# its data in share/kwelt3/data, the manual page in section 6, a menu entry in
# share/applications and the icon in the hicolor theme. The icon is cut from
# the hero's face in the block sheet by pngicon at the small sizes desktops
# ask for, and painted from scenes of its own at 128 and 256 pixels.
install(TARGETS kwelt3 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ARCHIVE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/kwelt3/data)
install(FILES ${CMAKE_SOURCE_DIR}/dist/kwelt3.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(KWELT3_ICON_BLOCK 24)  # the hero facing the player
set(KWELT3_ICON_SIZES 16 32 48 64 128 256)
set(KWELT3_ICON_DRAWN 128 256)  # sizes drawn as art of their own (assets/icons/kwelt3-N.scene)
set(ICON_FILES)
foreach(size ${KWELT3_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/kwelt3.png)
  if(size IN_LIST KWELT3_ICON_DRAWN)
    set(scene ${CMAKE_SOURCE_DIR}/assets/icons/kwelt3-${size}.scene)
    set(painted ${CMAKE_BINARY_DIR}/icons/kwelt3-${size}.bmp)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
      COMMAND pixscene ${scene} ${painted}
      COMMAND pngicon ${painted} ${icon}
      DEPENDS pixscene pngicon ${scene} ${CMAKE_SOURCE_DIR}/assets/gfx/palette.pal
      COMMENT "Painting the ${size}x${size} icon" VERBATIM)
  else()
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
      COMMAND pngicon ${KWELT3_STAGE}/gfx/blocks.bmp ${KWELT3_ICON_BLOCK} ${size} ${icon}
      DEPENDS pngicon ${KWELT3_STAGE}/gfx/blocks.bmp
      COMMENT "Cutting the ${size}x${size} icon" VERBATIM)
  endif()
  list(APPEND ICON_FILES ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${ICON_FILES})

# The menu entries (the game's, the level editor's) name the installed program by its full path and starts it
# in its data folder, so it runs whatever the desktop's search path and
# working directory are; the paths are those of the prefix actually
# installed to (`--prefix` may differ from the configured one).
foreach(program kwelt3 kwelt3-edit)
  install(CODE "
    set(KWELT3_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(KWELT3_SHAREDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kwelt3\")
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${program}.desktop\")
    file(READ \"${CMAKE_SOURCE_DIR}/dist/${program}.desktop.in\" text)
    string(CONFIGURE \"\${text}\" text @ONLY)
    message(STATUS \"Installing: \${entry}\")
    file(WRITE \"\${entry}\" \"\${text}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
  ")
endforeach()

# The replay tool, for watching and checking one's own runs (lastNN.rpl,
# bestNN.rpl in the per-user folder), under a name of the game's own.
if(TARGET replay)
  install(PROGRAMS $<TARGET_FILE:replay> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME kwelt3-replay)
endif()

# The level editor, with its own menu entry above and its own section in the
# manual page.
if(TARGET kwelt3-edit)
  install(PROGRAMS $<TARGET_FILE:kwelt3-edit> DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
