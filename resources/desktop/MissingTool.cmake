# Run as a test in place of a validator that was not found at configure time.
message(FATAL_ERROR "${TOOL} is not installed; install the Debian package ${PACKAGE} and "
                    "configure again")
