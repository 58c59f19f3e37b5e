# What the Windows build needs besides the toolchain file.

# Windows 7 SP1 and later: the headers declare nothing newer, so a newer
# function can only be reached at run time, looked up with a way on without
# it (scripts/check-win7-imports.sh checks the programs' imports).
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)

# embed_table runs at build time, so it is built for the host, with the
# host's own compiler, in a build of its own.
include(ExternalProject)
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/host
  BINARY_DIR ${host_tools_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_tools_dir}/embed_table)
set(QORVANE_EMBED_TABLE ${host_tools_dir}/embed_table)
set(QORVANE_EMBED_TABLE_DEPENDS host_tools)

# Every program of the build runs under Wine (tests, their discovery, the
# probes): scripts/wine-run.sh, with the prefix inside the build folder.
set(QORVANE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# GoogleTest from Debian's source package, built by the cross compiler (it
# names its targets GTest::gtest and so on itself).
if(BUILD_TESTING)
  set(googletest_source /usr/src/googletest)
  if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's source is missing: scripts/setup.sh windows installs it")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
