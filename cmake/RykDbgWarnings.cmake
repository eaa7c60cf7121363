# Warning flags for every target of the project.
function(rykdbg_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion-null)
  if(RYKDBG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
