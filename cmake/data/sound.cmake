# Sound effects: each patch under assets/sound/ is rendered by sfxsynth into
# a WAV file that goes into sound.rga under the effect's name.
set(KWELT3_SOUND_EFFECTS
  klonk krack aj blubb jipie chew knirk tada trdoor boink bat klack splash)
file(MAKE_DIRECTORY ${KWELT3_STAGE}/sound)
set(KWELT3_SOUND_FILES)
foreach(effect ${KWELT3_SOUND_EFFECTS})
  set(patch ${CMAKE_SOURCE_DIR}/assets/sound/${effect}.sfx)
  set(wav ${KWELT3_STAGE}/sound/${effect}.wav)
  add_custom_command(OUTPUT ${wav}
    COMMAND sfxsynth ${patch} ${wav}
    DEPENDS sfxsynth ${patch}
    COMMENT "Synthesising sound/${effect}.wav" VERBATIM)
  list(APPEND KWELT3_SOUND_FILES ${wav})
endforeach()
kwelt3_add_data(sound ${KWELT3_SOUND_FILES})
