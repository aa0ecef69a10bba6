# Levels: every assets/maps/kwelt3NN.txt is compiled and checked by mapc into
# maps/kwelt3NN.bin for maps.rga; assets/maps/test.txt becomes the loose file
# maps/test.bin in the build folder, which the test mode reads from the
# working directory.
file(MAKE_DIRECTORY ${KWELT3_STAGE}/maps ${CMAKE_BINARY_DIR}/maps)
set(KWELT3_MAP_LEGEND ${CMAKE_SOURCE_DIR}/assets/maps/legend.txt)
file(GLOB KWELT3_LEVEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/maps/kwelt3[0-9][0-9].txt)
set(KWELT3_LEVEL_FILES)
foreach(source ${KWELT3_LEVEL_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(bin ${KWELT3_STAGE}/maps/${name}.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND mapc ${source} ${bin} ${KWELT3_MAP_LEGEND}
    DEPENDS mapc ${source} ${KWELT3_MAP_LEGEND}
    COMMENT "Compiling maps/${name}.bin" VERBATIM)
  list(APPEND KWELT3_LEVEL_FILES ${bin})
endforeach()
# The shared legend goes along, so the game and the editor read level sources.
add_custom_command(OUTPUT ${KWELT3_STAGE}/maps/legend.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${KWELT3_MAP_LEGEND} ${KWELT3_STAGE}/maps/legend.txt
  DEPENDS ${KWELT3_MAP_LEGEND}
  COMMENT "Staging maps/legend.txt" VERBATIM)
kwelt3_add_data(maps ${KWELT3_LEVEL_FILES} ${KWELT3_STAGE}/maps/legend.txt)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/maps/test.bin
  COMMAND mapc ${CMAKE_SOURCE_DIR}/assets/maps/test.txt ${CMAKE_BINARY_DIR}/maps/test.bin ${KWELT3_MAP_LEGEND}
  DEPENDS mapc ${CMAKE_SOURCE_DIR}/assets/maps/test.txt ${KWELT3_MAP_LEGEND}
  COMMENT "Compiling maps/test.bin" VERBATIM)
add_custom_target(testmap ALL DEPENDS ${CMAKE_BINARY_DIR}/maps/test.bin)
# Tests read maps/test.bin and build the game data first; hang the loose map
# on that target once the top level has created it.
if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.19)
  cmake_language(DEFER CALL add_dependencies gamedata testmap)
endif()
