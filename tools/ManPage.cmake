# Writes the manual page of rykdbg from its help: help2man takes the main
# --help and --version, and a section of every subcommand's --help, found by
# walking the "Subcommands:" lists, is included.
#   cmake -DTOOL=path/to/rykdbg -DHELP2MAN=path/to/help2man -DOUT=rykdbg.1 -DWORK=dir -P ManPage.cmake

# The subcommand names a help text lists under "Subcommands:".
function(subcommands_of help out)
  string(REGEX REPLACE ".*\nSubcommands:\n" "" listed "${help}")
  if(listed STREQUAL help)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" names "${listed}")
  set(result "")
  foreach(name ${names})
    string(STRIP "${name}" name)
    list(APPEND result "${name}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Appends the help of `words` (a subcommand path) and of its subcommands, as roff.
function(append_help words)
  string(REPLACE ";" " " title "${words}")
  execute_process(COMMAND ${TOOL} ${words} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rykdbg ${title} --help failed")
  endif()
  # roff: backslashes escaped, minus signs kept as such (for copying options),
  # no line may begin with a control character.
  string(REPLACE "\\" "\\e" text "${help}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  file(APPEND ${INCLUDE} ".SS \"rykdbg ${title}\"\n.nf\n${text}.fi\n")
  subcommands_of("${help}" names)
  foreach(name ${names})
    append_help("${words};${name}")
  endforeach()
endfunction()

set(INCLUDE ${WORK}/rykdbg.h2m)
file(WRITE ${INCLUDE} "[SUBCOMMANDS]\nEach subcommand has its own options; global options go before it.\n")
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE main_help)
subcommands_of("${main_help}" names)
foreach(name ${names})
  append_help("${name}")
endforeach()
file(APPEND ${INCLUDE} "[FILES]\n.TP\n.I etc/jvd_<processor>.opt\nThe option file of a processor, in the working directory (or the \\fB-C\\fR directory).\n")
file(APPEND ${INCLUDE} "[EXIT STATUS]\n0 done, 1 refused by the library or a bad design file, 2 wrong usage.\n")

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1
          "--name=configure how the target debugger connects to the processors of a design"
          --include=${INCLUDE} --output=${OUT} ${TOOL}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed")
endif()
