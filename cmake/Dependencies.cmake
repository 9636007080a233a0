# All of these come from Debian packages that scripts/deps installs; the browser build's from
# scripts/deps-web.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/DependenciesWeb.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)
# CMake's own module: Bullet's CONFIG file names a library Debian does not ship.
find_package(Bullet MODULE)
find_package(SDL2)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)

# Header-only libraries without CMake files of their own.
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE /usr/include/stb)
add_library(tweeny INTERFACE)
target_include_directories(tweeny SYSTEM INTERFACE /usr/include/tweeny)

if(TETHERED_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TETHERED_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(SIGCPP IMPORTED_TARGET sigc++-3.0)
endif()
