# Music: each score under assets/music/ is turned by modwrite into a module
# that goes into music.rga under the tune's name (the game's module numbers
# follow this list's order).
set(KWELT3_MUSIC_TUNES
  0.kwelt3-title 1.labyrinth 2.anctemple 3.happytimes 4.almostthere 5.risingsun
  6.deepwildness 7.thechallenge 8.twinrainbow 9.yist 10.tastyflowers
  x.levelcomplete y.jingle)
file(MAKE_DIRECTORY ${KWELT3_STAGE}/music)
set(KWELT3_MUSIC_FILES)
foreach(tune ${KWELT3_MUSIC_TUNES})
  set(score ${CMAKE_SOURCE_DIR}/assets/music/${tune}.txt)
  set(module ${KWELT3_STAGE}/music/${tune}.mod)
  add_custom_command(OUTPUT ${module}
    COMMAND modwrite ${score} ${module}
    DEPENDS modwrite ${score}
    COMMENT "Writing music/${tune}.mod" VERBATIM)
  list(APPEND KWELT3_MUSIC_FILES ${module})
endforeach()
kwelt3_add_data(music ${KWELT3_MUSIC_FILES})
