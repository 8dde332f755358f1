# PACELARK_SANITIZE=address,undefined builds everything with those sanitizers.
set(PACELARK_SANITIZE "" CACHE STRING "Comma-separated sanitizers, e.g. address,undefined")
if(PACELARK_SANITIZE)
  add_compile_options(-fsanitize=${PACELARK_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${PACELARK_SANITIZE})
endif()
