# The start benchmark: click on play to the first sample heard and the length
# heard of a 3 s tone, against paplay, on each of the test desktop's sound
# servers (bench/start.sh). One short run keeps the script working; it
# asserts no figures.
if(TARGET dalvo-clock AND TARGET dc-monitor-rec)
  add_test(NAME bench_start_smoke
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/start.sh --runs 1 --build ${CMAKE_BINARY_DIR})
  set_tests_properties(bench_start_smoke PROPERTIES
    LABELS bench
    TIMEOUT 240
    RESOURCE_LOCK x11)
endif()
