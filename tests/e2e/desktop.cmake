# The program as a desktop starts it: from its installed menu entry, from a
# session without a bus, and its windows' properties for the window manager.
if(TARGET dalvo-clock)
  dc_add_e2e_test(desktop_no_session_bus desktop_no_session_bus.sh)
endif()
