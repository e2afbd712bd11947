# The idle benchmark: CPU of the clock at rest against xclock, and with a
# sound paused or stopped (bench/idle.sh). One short run keeps the script
# working; it asserts no figures. xclock comes from Debian's x11-apps.
find_program(DC_XCLOCK xclock)
if(TARGET dalvo-clock AND DC_XCLOCK)
  add_test(NAME bench_idle_smoke
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/idle.sh --span 2 --build ${CMAKE_BINARY_DIR})
  set_tests_properties(bench_idle_smoke PROPERTIES
    LABELS bench
    TIMEOUT 120
    RESOURCE_LOCK x11)
endif()
