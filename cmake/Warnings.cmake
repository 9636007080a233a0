# Every target of ours goes through tethered_target() so warnings and sanitizers stay uniform.
# Never add -ffast-math: it breaks the bit-exact replays the physics relies on.
add_library(tethered_options INTERFACE)
target_compile_options(tethered_options INTERFACE -Wall -Wextra)
if(TETHERED_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TETHERED_FUZZ needs clang (libFuzzer); configure with the fuzz preset")
  endif()
  # Coverage for libFuzzer in every library; only the fuzz targets link libFuzzer's main.
  # clang 14's function sanitizer cannot lower templated coroutines (the tasks of engine/jobs):
  # "Cannot represent a difference across sections" (LLVM bug 49689).
  target_compile_options(tethered_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                    -fno-sanitize=function
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tethered_options INTERFACE -fsanitize=address,undefined)
elseif(TETHERED_SANITIZE)
  target_compile_options(tethered_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tethered_options INTERFACE -fsanitize=address,undefined)
endif()

function(tethered_target target)
  target_link_libraries(${target} PRIVATE tethered_options)
endfunction()

# Every executable gets every object of our own static libraries that it links, directly or not.
# Component types register themselves from their own .cpp files, which no code needs to name, so
# the linker must not drop unreferenced objects. The archives are given once more, whole, ahead of
# the normal library list (which then finds everything already defined); CMake's own WHOLE_ARCHIVE
# feature repeats an archive along a chain of static libraries before CMake 3.30, which defines
# symbols twice. Runs at the end of the top-level directory, for every executable of the build,
# so a new program (a tool, a fuzz target) needs nothing of its own.
cmake_language(DEFER CALL _tethered_link_whole_everywhere)

function(_tethered_link_whole_everywhere)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        _tethered_apply_link_whole(${target})
      endif()
    endforeach()
  endwhile()
endfunction()

function(_tethered_collect_ours item out_var)
  set(seen ${${out_var}})
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  if(NOT TARGET ${item} OR item IN_LIST seen)
    return()
  endif()
  get_target_property(type ${item} TYPE)
  get_target_property(imported ${item} IMPORTED)
  if(NOT type STREQUAL "STATIC_LIBRARY" OR imported)
    return()
  endif()
  list(APPEND seen ${item})
  get_target_property(deps ${item} LINK_LIBRARIES)
  get_target_property(ideps ${item} INTERFACE_LINK_LIBRARIES)
  foreach(dep IN LISTS deps ideps)
    if(dep)
      _tethered_collect_ours("${dep}" seen)
    endif()
  endforeach()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(_tethered_apply_link_whole target)
  set(ours)
  get_target_property(deps ${target} LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    if(dep)
      _tethered_collect_ours("${dep}" ours)
    endif()
  endforeach()
  if(NOT ours)
    return()
  endif()
  set(files)
  foreach(lib IN LISTS ours)
    list(APPEND files "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
endfunction()

# tethered_module(<name> SOURCES ... DEPS ...): one static library per module, headers
# included as "engine/<module>/X.h" from the repository root.
function(tethered_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} tethered_options)
endfunction()
