# Builds everything with the sanitizers named in RYKDBG_SANITIZE.
if(RYKDBG_SANITIZE)
  add_compile_options(-fsanitize=${RYKDBG_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${RYKDBG_SANITIZE})
endif()
