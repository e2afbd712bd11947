# The program as the desktop opens files with it: files on its command line,
# a second start in the same session, the players' OpenUri, and xdg-open and
# gio open on an installed prefix.
if(TARGET dalvo-clock)
  dc_add_e2e_test(open_command_line open_command_line.sh)
  dc_add_e2e_test(open_second_start open_second_start.sh)
  dc_add_e2e_test(open_mpris_uri open_mpris_uri.sh)
endif()
if(TARGET dalvo-clock)
  # Installs the build tree into a prefix inside the session's folder.
  dc_add_e2e_test(open_installed open_installed.sh)
  set_property(TEST e2e_open_installed APPEND PROPERTY ENVIRONMENT "DC_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()
