# The whole program's cost beside its peers (bench/cost.sh): WAV playback
# against paplay, two plays against one, rest against a plain Qt window with
# the same timers, a clock shown against xclock and its memory against a Qt
# window with a label. One short run keeps the script working; it asserts no
# figures.
find_program(DC_XCLOCK xclock)
find_program(DC_PLAYERCTL playerctl)
if(TARGET dalvo-clock AND DC_XCLOCK AND DC_PLAYERCTL)
  add_test(NAME bench_cost_smoke
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cost.sh --span 2 --runs 1 --wav 6 --build ${CMAKE_BINARY_DIR})
  set_tests_properties(bench_cost_smoke PROPERTIES
    LABELS bench
    TIMEOUT 240
    RESOURCE_LOCK x11)
endif()
