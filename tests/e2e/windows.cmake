# End-to-end tests of the program's windows: the clock windows' states and
# pictures, the read-me window shown from the chooser, the modal windows as
# dialogs of the window they belong to, the clock windows worked from the
# keyboard, what a screen reader reads of them over AT-SPI, where the
# windows land on the screen, and the time whole in every script.
if(TARGET dalvo-clock)
  dc_add_e2e_test(windows_design1_states windows_design1_states.sh TIMEOUT 75)
  dc_add_e2e_test(windows_design2_states windows_design2_states.sh TIMEOUT 75)
  dc_add_e2e_test(readme_help_ok readme_help_ok.sh TIMEOUT 75)
  dc_add_e2e_test(windows_modal_stacking windows_modal_stacking.sh TIMEOUT 90)
  dc_add_e2e_test(windows_keyboard windows_keyboard.sh TIMEOUT 75)
  dc_add_e2e_test(windows_atspi windows_atspi.sh TIMEOUT 75)
  dc_add_e2e_test(windows_placement windows_placement.sh TIMEOUT 90)
  # The time in the scripts of the glibc locales, on all the desktop's fonts
  # and on the Latin faces alone.
  set(locales DC_TEST_LOCALES=${PROJECT_BINARY_DIR}/tests/system/locales)
  dc_add_e2e_test(windows_scripts windows_scripts.sh TIMEOUT 240 ENV ${locales})
  dc_add_e2e_test(windows_scripts_latin_fonts windows_scripts.sh TIMEOUT 120
                  ENV ${locales} DC_SCRIPTS_FONTS=latin
                      FONTCONFIG_FILE=${PROJECT_BINARY_DIR}/tests/latin-fonts.conf)
  set_tests_properties(e2e_windows_scripts e2e_windows_scripts_latin_fonts PROPERTIES
                       FIXTURES_REQUIRED glibc_locales)
endif()
