# The program as a desktop starts it: from its installed menu entry, from a
# session without a bus, its windows' properties for the window manager, the
# owner of the boxes shown at start-up, and on a Wayland compositor (weston,
# on the session's X server), and under a dark desktop theme.
if(TARGET dalvo-clock)
  dc_add_e2e_test(desktop_no_session_bus desktop_no_session_bus.sh)
  dc_add_e2e_test(desktop_window_properties desktop_window_properties.sh)
  # About two minutes on an idle machine (every title bar button is clicked);
  # twice that when every core is busy.
  dc_add_e2e_test(desktop_wayland desktop_wayland.sh TIMEOUT 480)
  dc_add_e2e_test(desktop_box_owner desktop_box_owner.sh)
  dc_add_e2e_test(desktop_theme desktop_theme.sh)
  # Installs the build tree into a prefix inside the session's folder.
  dc_add_e2e_test(desktop_menu_start desktop_menu_start.sh)
  set_property(TEST e2e_desktop_menu_start APPEND PROPERTY ENVIRONMENT "DC_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()
