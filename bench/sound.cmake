# The sound benchmarks: MIDI and WAV playback CPU against fluidsynth and
# paplay, and the command and position latency (bench/sound.sh). One short
# run keeps the script working; it asserts no figures.
if(TARGET dalvo-clock AND TARGET dc-monitor-rec)
  add_test(NAME bench_sound_smoke
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/sound.sh --span 6 --runs 1 --build ${CMAKE_BINARY_DIR})
  set_tests_properties(bench_sound_smoke PROPERTIES
    LABELS bench
    TIMEOUT 180
    RESOURCE_LOCK x11)
endif()
