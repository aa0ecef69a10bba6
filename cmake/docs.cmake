# The README's pictures: `cmake --build build --target docs` remakes them in
# docs/ with sceneshot, from the title and from level 1's golden replay, as
# small PNG files. They are documentation and committed; the target is not
# part of the normal build, so a build never touches the source tree.
set(KWELT3_DOCS ${CMAKE_SOURCE_DIR}/docs)
set(KWELT3_DOC_REPLAY ${CMAKE_SOURCE_DIR}/assets/replays/kwelt301.txt)
set(KWELT3_DOC_FRAME 760)  # level 1: a Masky, the stone cage and its ring in view
set(DOC_COMMANDS
  COMMAND sceneshot -frames 320 ${KWELT3_DOCS}/title.png
  COMMAND sceneshot -replay ${KWELT3_DOC_REPLAY} -frames ${KWELT3_DOC_FRAME} ${KWELT3_DOCS}/level1.png
  COMMAND sceneshot -replay ${KWELT3_DOC_REPLAY} -frames ${KWELT3_DOC_FRAME} -crop 0 192 320 48
          ${KWELT3_DOCS}/statusline.png)
# One detail of the same frame through each 2x filter, at 640 x 480 scale.
foreach(filter x2 s2x sl2 bl2 aa)
  list(APPEND DOC_COMMANDS
    COMMAND sceneshot -replay ${KWELT3_DOC_REPLAY} -frames ${KWELT3_DOC_FRAME} -${filter} -crop 400 120 224 168
            ${KWELT3_DOCS}/filter-${filter}.png)
endforeach()
add_custom_target(docs
  ${DOC_COMMANDS}
  DEPENDS sceneshot gamedata
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Making the README's pictures in docs/" VERBATIM)
