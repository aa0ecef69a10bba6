# The block sheet: every map block, sprite and status-bar icon of the game,
# painted as text in assets/gfx/blocks.pix and turned into gfx/blocks.bmp.
file(MAKE_DIRECTORY ${KWELT3_STAGE}/gfx)
add_custom_command(OUTPUT ${KWELT3_STAGE}/gfx/blocks.bmp
  COMMAND pixsheet ${CMAKE_SOURCE_DIR}/assets/gfx/blocks.pix ${KWELT3_STAGE}/gfx/blocks.bmp
  DEPENDS pixsheet
          ${CMAKE_SOURCE_DIR}/assets/gfx/blocks.pix
          ${CMAKE_SOURCE_DIR}/assets/gfx/palette.pal
  COMMENT "Painting gfx/blocks.bmp" VERBATIM)
kwelt3_add_data(gfx ${KWELT3_STAGE}/gfx/blocks.bmp)
