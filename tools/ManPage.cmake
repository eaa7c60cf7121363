# Writes the manual page of rykdbg from its help: help2man takes the main
# --help and --version, and a section of every subcommand's --help, found by
# walking the "Subcommands:" lists, is included, its options as tagged
# paragraphs so that the page fills any width.
#   cmake -DTOOL=path/to/rykdbg -DHELP2MAN=path/to/help2man -DOUT=rykdbg.1 -DWORK=dir
#         -DSECTIONS=ManPageSections.h2m -P ManPage.cmake
# SECTIONS holds the sections written by hand (FILES, EXAMPLES, ...), in
# help2man's include format.

cmake_policy(VERSION 3.21)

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

# `line` as roff text: backslashes escaped, minus signs kept as such (for
# copying options), and a zero-width escape before a leading "." or "'",
# which roff would read as a request.
function(roff_text line out)
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# A help text as roff: its prose filled, each "Options:"-style heading a
# paragraph, each entry below one (an option or subcommand, its description
# from column 30 or on the next line there) a tagged paragraph.
function(help_to_roff help out)
  # List separators and brackets stand in for themselves while the text is a list of lines.
  string(REPLACE ";" "@semicolon@" text "${help}")
  string(REPLACE "[" "@open@" text "${text}")
  string(REPLACE "]" "@close@" text "${text}")
  # An entry too long for its column has its description on the next line.
  set(column "                              ")
  string(REPLACE "\n${column}" "@description@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(roff "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    elseif(line MATCHES "^[A-Z][a-z]+:$" OR line MATCHES "^Usage:")
      roff_text("${line}" line)
      string(APPEND roff ".PP\n${line}\n")
    elseif(line MATCHES "^  ")
      if(line MATCHES "@description@")
        string(REGEX REPLACE "@description@.*" "" name "${line}")
        string(REGEX REPLACE ".*@description@" "" description "${line}")
      else()
        string(SUBSTRING "${line}" 0 30 name)
        string(LENGTH "${line}" length)
        set(description "")
        if(length GREATER 30)
          string(SUBSTRING "${line}" 30 -1 description)
        endif()
      endif()
      string(STRIP "${name}" name)
      roff_text("${name}" name)
      roff_text("${description}" description)
      string(APPEND roff ".TP\n${name}\n")
      if(NOT description STREQUAL "")
        string(APPEND roff "${description}\n")
      endif()
    else()
      roff_text("${line}" line)
      string(APPEND roff "${line}\n")
    endif()
  endforeach()
  string(REPLACE "@semicolon@" ";" roff "${roff}")
  string(REPLACE "@open@" "[" roff "${roff}")
  string(REPLACE "@close@" "]" roff "${roff}")
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

# Appends the help of `words` (a subcommand path) and of its subcommands, as roff.
function(append_help words)
  string(REPLACE ";" " " title "${words}")
  execute_process(COMMAND ${TOOL} ${words} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rykdbg ${title} --help failed")
  endif()
  help_to_roff("${help}" text)
  file(APPEND ${INCLUDE} ".SS \"rykdbg ${title}\"\n${text}")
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
file(READ ${SECTIONS} sections)
file(APPEND ${INCLUDE} "${sections}")

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1
          "--name=configure how the target debugger connects to the processors of a design"
          --include=${INCLUDE} --output=${OUT} ${TOOL}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed")
endif()
