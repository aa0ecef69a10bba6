# Golden replays: every assets/replays/kwelt3NN.txt is an input script that
# wins level NN; the replay tool compiles it against the built level into
# replays/kwelt3NN.rpl in the build folder, where the golden-replay test
# plays it. A script that no longer fits its level (a missing level line, a
# bad action) stops the build; one that no longer wins fails the test.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/replays)
file(GLOB KWELT3_REPLAY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/replays/kwelt3[0-9][0-9].txt)
set(KWELT3_REPLAY_FILES)
foreach(source ${KWELT3_REPLAY_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(rpl ${CMAKE_BINARY_DIR}/replays/${name}.rpl)
  add_custom_command(OUTPUT ${rpl}
    COMMAND replay script -map ${KWELT3_STAGE}/maps/${name}.bin ${source} ${rpl}
    DEPENDS replay ${source} ${KWELT3_STAGE}/maps/${name}.bin
    COMMENT "Compiling replays/${name}.rpl" VERBATIM)
  list(APPEND KWELT3_REPLAY_FILES ${rpl})
endforeach()
add_custom_target(replays ALL DEPENDS ${KWELT3_REPLAY_FILES})
# The staged levels come from the data rules; the golden-replay test plays
# the compiled replays.
function(kwelt3_replay_dependencies)
  add_dependencies(replays gamedata)
  if(TARGET test_goldens)
    add_dependencies(test_goldens replays)
  endif()
endfunction()
if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.19)
  cmake_language(DEFER CALL kwelt3_replay_dependencies)
endif()
