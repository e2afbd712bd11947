# The clock-lag benchmark: how late each second appears on the screen,
# beside xclock (bench/clocklag.sh). One short run keeps the script working;
# it asserts no figures.
find_program(DC_XCLOCK xclock)
if(TARGET dalvo-clock AND TARGET dc-clockwatch AND DC_XCLOCK)
  add_test(NAME bench_clocklag_smoke
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/clocklag.sh --span 3 --build ${CMAKE_BINARY_DIR})
  set_tests_properties(bench_clocklag_smoke PROPERTIES
    LABELS bench
    TIMEOUT 120
    RESOURCE_LOCK x11)
endif()
