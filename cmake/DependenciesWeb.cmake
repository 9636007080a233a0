# The browser build (emscripten): every library comes from the folder scripts/deps-web fills, never
# from the system include folder.
if(DEFINED ENV{TETHERED_WEB_ROOT})
  set(_web_root_default "$ENV{TETHERED_WEB_ROOT}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_web_root_default "$ENV{XDG_CACHE_HOME}/tethered-web")
else()
  set(_web_root_default "$ENV{HOME}/.cache/tethered-web")
endif()
set(TETHERED_WEB_ROOT "${_web_root_default}" CACHE PATH "Folder scripts/deps-web fills (scripts/deps-web --print)")
set(_web_prefix "${TETHERED_WEB_ROOT}/prefix")
set(_web_headers "${TETHERED_WEB_ROOT}/headers")
if(NOT EXISTS "${TETHERED_WEB_ROOT}/ready-3")
  message(FATAL_ERROR "The web build needs scripts/deps-web (nothing set up in ${TETHERED_WEB_ROOT})")
endif()

# cmake/web/include stands in for <coroutine>, which clang 14's libc++ has only as
# <experimental/coroutine>. Exceptions are off by default in emscripten; the engine reports bad
# input through them. Coroutines hand over to one another by tail calls (symmetric transfer), which
# clang lowers to wasm's tail-call instructions only (browsers and Node have them since 2023).
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

add_library(Threads::Threads INTERFACE IMPORTED)

function(_web_header_lib name dir)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}/${dir}"
                                           INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_web_headers}/${dir}")
endfunction()
_web_header_lib(nlohmann_json::nlohmann_json "")
_web_header_lib(glm::glm "")
_web_header_lib(CLI11::CLI11 "")
_web_header_lib(fmt::fmt "")
set_property(TARGET fmt::fmt APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
_web_header_lib(spdlog::spdlog "")
set_property(TARGET spdlog::spdlog APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SPDLOG_FMT_EXTERNAL)
set_property(TARGET spdlog::spdlog APPEND PROPERTY INTERFACE_LINK_LIBRARIES fmt::fmt)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${_web_headers}/stb)
add_library(tweeny INTERFACE)
target_include_directories(tweeny SYSTEM INTERFACE ${_web_headers}/tweeny)

function(_web_static_lib name file)
  add_library(${name} STATIC IMPORTED)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${_web_prefix}/lib/${file}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
_web_static_lib(SQLite::SQLite3 libsqlite3.a ${_web_prefix}/include)
_web_static_lib(ZLIB::ZLIB libz.a ${_web_prefix}/include)
_web_static_lib(PkgConfig::LIBZIP libzip.a ${_web_prefix}/include)
set_property(TARGET PkgConfig::LIBZIP APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
# SDL2's own folder first, so <SDL.h> is its header and not emscripten's SDL 1 one.
_web_static_lib(SDL2::SDL2 libSDL2.a ${_web_prefix}/include/SDL2 ${_web_prefix}/include)

set(BULLET_FOUND TRUE)
set(BULLET_INCLUDE_DIRS ${_web_prefix}/include/bullet)
set(BULLET_LIBRARIES ${_web_prefix}/lib/libBulletDynamics.a ${_web_prefix}/lib/libBulletCollision.a
                     ${_web_prefix}/lib/libLinearMath.a)
