# End-to-end tests of the program's windows: the clock windows' states and
# pictures, the read-me window shown from the chooser, the modal windows as
# dialogs of the window they belong to, the clock windows worked from the
# keyboard, what a screen reader reads of them over AT-SPI, and where the
# windows land on the screen.
if(TARGET dalvo-clock)
  dc_add_e2e_test(windows_design1_states windows_design1_states.sh TIMEOUT 75)
  dc_add_e2e_test(windows_design2_states windows_design2_states.sh TIMEOUT 75)
  dc_add_e2e_test(readme_help_ok readme_help_ok.sh TIMEOUT 75)
  dc_add_e2e_test(windows_modal_stacking windows_modal_stacking.sh TIMEOUT 90)
  dc_add_e2e_test(windows_keyboard windows_keyboard.sh TIMEOUT 75)
  dc_add_e2e_test(windows_atspi windows_atspi.sh TIMEOUT 75)
  dc_add_e2e_test(windows_placement windows_placement.sh TIMEOUT 90)
endif()
