# Every target of ours goes through tethered_target() so warnings and sanitizers stay uniform.
# Never add -ffast-math: it breaks the bit-exact replays the physics relies on.
add_library(tethered_options INTERFACE)
target_compile_options(tethered_options INTERFACE -Wall -Wextra)
if(TETHERED_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TETHERED_FUZZ needs clang (libFuzzer); configure with the fuzz preset")
  endif()
  # Coverage for libFuzzer in every library; only the fuzz targets link libFuzzer's main.
  target_compile_options(tethered_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tethered_options INTERFACE -fsanitize=address,undefined)
elseif(TETHERED_SANITIZE)
  target_compile_options(tethered_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tethered_options INTERFACE -fsanitize=address,undefined)
endif()

function(tethered_target target)
  target_link_libraries(${target} PRIVATE tethered_options)
endfunction()

# tethered_module(<name> SOURCES ... DEPS ...): one static library per module, headers
# included as "engine/<module>/X.h" from the repository root.
function(tethered_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} tethered_options)
endfunction()
