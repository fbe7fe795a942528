# The one place for warning and sanitizer flags; every target of the project calls
# orvel_target_options.
set(ORVEL_WARNING_FLAGS -Wall -Wextra -Wpedantic)
if(ORVEL_WARNINGS_AS_ERRORS)
  list(APPEND ORVEL_WARNING_FLAGS -Werror)
endif()

if(ORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(orvel_target_options target)
  target_compile_options(${target} PRIVATE ${ORVEL_WARNING_FLAGS})
endfunction()
