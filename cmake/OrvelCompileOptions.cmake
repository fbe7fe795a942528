# The one place for warning and sanitizer flags; every target of the project calls
# orvel_target_options.
set(ORVEL_WARNING_FLAGS -Wall -Wextra -Wpedantic)
if(ORVEL_WARNINGS_AS_ERRORS)
  list(APPEND ORVEL_WARNING_FLAGS -Werror)
endif()

# float-cast-overflow is not part of "undefined" in GCC: it catches a pointer position or a
# coordinate beyond int turned into pixels.
if(ORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(ORVEL_SANITIZE)
  add_library(orvel_sanitizer_defaults OBJECT
              ${PROJECT_SOURCE_DIR}/cmake/sanitizer/SanitizerDefaults.cpp)
endif()

# Every program of the sanitizer configuration carries the runtime's default options.
function(orvel_target_options target)
  target_compile_options(${target} PRIVATE ${ORVEL_WARNING_FLAGS})
  get_target_property(type ${target} TYPE)
  if(ORVEL_SANITIZE AND type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE orvel_sanitizer_defaults)
  endif()
endfunction()

# Programs that open OpenGL windows call this; in the sanitizer configuration it keeps Mesa's
# driver loaded until exit so that the leak check can tell the driver's allocations apart.
if(ORVEL_SANITIZE)
  add_library(orvel_sanitizer_support OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitizer/KeepOpenGLDriverLoaded.cpp)
  target_link_libraries(orvel_sanitizer_support PRIVATE ${CMAKE_DL_LIBS})
endif()
function(orvel_link_opengl_sanitizer_support target)
  if(ORVEL_SANITIZE)
    target_link_libraries(${target} PRIVATE orvel_sanitizer_support ${CMAKE_DL_LIBS})
  endif()
endfunction()
