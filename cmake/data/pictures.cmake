# Pictures painted from scene descriptions: every assets/gfx/NAME.scene is
# turned by pixscene into gfx/NAME.bmp (the title logo, the playfield scenery,
# the story pictures, the start-up screen's images).
file(MAKE_DIRECTORY ${KWELT3_STAGE}/gfx)
file(GLOB KWELT3_SCENES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/gfx/*.scene)
# Scenes include shared art (*.cast) and take sprites from the block sheet, so
# a change to either repaints them all.
file(GLOB KWELT3_SCENE_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/gfx/*.cast)
list(APPEND KWELT3_SCENE_PARTS ${CMAKE_SOURCE_DIR}/assets/gfx/palette.pal ${CMAKE_SOURCE_DIR}/assets/gfx/blocks.pix)
set(KWELT3_SCENE_FILES)
foreach(scene ${KWELT3_SCENES})
  get_filename_component(name ${scene} NAME_WE)
  set(bmp ${KWELT3_STAGE}/gfx/${name}.bmp)
  add_custom_command(OUTPUT ${bmp}
    COMMAND pixscene ${scene} ${bmp}
    DEPENDS pixscene ${scene} ${KWELT3_SCENE_PARTS}
    COMMENT "Painting gfx/${name}.bmp" VERBATIM)
  list(APPEND KWELT3_SCENE_FILES ${bmp})
endforeach()
kwelt3_add_data(gfx ${KWELT3_SCENE_FILES})
