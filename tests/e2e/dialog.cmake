# The open dialog in the real program.
if(TARGET dalvo-clock)
  dc_add_e2e_test(dialog_writes_nothing dialog_writes_nothing.sh)
  dc_add_e2e_test(dialog_writes_nothing_without_runtime_folder
                  dialog_writes_nothing_without_runtime_folder.sh)
endif()
