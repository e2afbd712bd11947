# dc_desktop_exec(PROGRAM OUT): PROGRAM's full path as the first word of a
# desktop entry's Exec, so the entry starts the installed program whatever
# PATH holds. A path with a character the Exec key reserves (a space, a
# quote, "$" and the others) is quoted, and "\", "\"", "`" and "$" within the
# quotes are escaped; "%" is doubled; then every "\" is doubled once more, as
# the entry's string values escape it.
function(dc_desktop_exec program out)
  if(program MATCHES "[\n\r]")
    message(FATAL_ERROR "the install prefix holds a line break, which a desktop entry cannot: ${program}")
  endif()
  string(REPLACE "%" "%%" word "${program}")
  if(word MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" word "${word}")
    string(REPLACE "\"" "\\\"" word "${word}")
    string(REPLACE "`" "\\`" word "${word}")
    string(REPLACE "$" "\\$" word "${word}")
    set(word "\"${word}\"")
    string(REPLACE "\\" "\\\\" word "${word}")
  endif()
  set(${out} "${word}" PARENT_SCOPE)
endfunction()
