# The program as the desktop opens files with it: files on its command line,
# a second start in the same session, the players' OpenUri, and xdg-open and
# gio open on an installed prefix.
if(TARGET dalvo-clock)
  dc_add_e2e_test(open_command_line open_command_line.sh)
  dc_add_e2e_test(open_second_start open_second_start.sh)
endif()
