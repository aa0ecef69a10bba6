# The two text fonts, painted as text in assets/gfx/font.pix (8 x 8 cells)
# and assets/gfx/fontbig.pix (16 x 16 cells) and turned into gfx/font.bmp and
# gfx/fontbig.bmp; the game cuts them into one glyph per cell at start-up.
file(MAKE_DIRECTORY ${KWELT3_STAGE}/gfx)
foreach(sheet font fontbig)
  add_custom_command(OUTPUT ${KWELT3_STAGE}/gfx/${sheet}.bmp
    COMMAND pixsheet ${CMAKE_SOURCE_DIR}/assets/gfx/${sheet}.pix ${KWELT3_STAGE}/gfx/${sheet}.bmp
    DEPENDS pixsheet
            ${CMAKE_SOURCE_DIR}/assets/gfx/${sheet}.pix
            ${CMAKE_SOURCE_DIR}/assets/gfx/palette.pal
    COMMENT "Painting gfx/${sheet}.bmp" VERBATIM)
endforeach()
kwelt3_add_data(gfx ${KWELT3_STAGE}/gfx/font.bmp ${KWELT3_STAGE}/gfx/fontbig.bmp)
