# One library target per folder; sources are picked up by glob so that adding a
# file never needs an edit here.
set(RIRI_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)

if(RIRI_WERROR)
  list(APPEND RIRI_WARNINGS -Werror)
endif()

if(RIRI_SANITIZE)
  add_compile_options(-fsanitize=${RIRI_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${RIRI_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis sees uninitialised members in instrumented code where there are
    # none (a std::optional of a shared_ptr, say); the plain build keeps the warning.
    list(APPEND RIRI_WARNINGS -Wno-maybe-uninitialized)
  endif()
  if(RIRI_SANITIZE MATCHES "undefined")
    # Undefined behaviour stops the program, so that no test passes over it.
    add_compile_options(-fno-sanitize-recover=undefined)
    add_link_options(-fno-sanitize-recover=undefined)
  endif()
endif()

function(riri_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${RIRI_WARNINGS}>)
endfunction()

# riri_unity_batches(<target> <on> <batch size>)
# Compiles a target's files in batches when <on>: the files of one folder share most of their
# headers (GoogleTest, the fixtures, the screens, the platform's interfaces), which are then
# parsed once per batch. This is most of what a two-core CI machine saves. Names local to a
# file must therefore differ between the files of a folder.
function(riri_unity_batches target on batch)
  if(${on})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # A type local to one file is then seen from an included file, which GCC would take for a
    # header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# riri_unity_libs(<target>): a library's, host's or plug-in's batches (RIRI_UNITY_LIBS).
function(riri_unity_libs target)
  riri_unity_batches(${target} RIRI_UNITY_LIBS ${RIRI_UNITY_LIBS_BATCH})
endfunction()

# riri_library(<name> DEPS <targets...> [SOURCES <files...>] [EXCLUDE <files...>])
# Builds every *.cpp of the current folder into <name>; headers are included as
# "<folder path from the repository root>/<file>.hpp". SOURCES takes only the named files of
# the folder, EXCLUDE leaves them out: a folder's few files that a small process needs become
# a library of their own, so that linking them does not pull in (through the batches, which
# mix files) the heavy libraries of the rest.
function(riri_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    set(sources)
    foreach(file ${ARG_SOURCES})
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    set(headers)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
    foreach(file ${ARG_EXCLUDE})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  riri_unity_libs(${name})
  riri_warnings(${name})
endfunction()

# riri_test(<name> [EACH_TEST_ALONE] DEPS <targets...>)
# One GoogleTest executable of every *.cpp in the current folder, registered with ctest as one
# test that runs them all in one process: under the sanitizers a test process's start (loading,
# relocating, the first font and data look-ups, the leak check at exit) costs more than most
# tests, and one process per test took six times the processor time of the whole suite.
# EACH_TEST_ALONE registers every test on its own, for programs whose tests each need a fresh
# process (the application's process-wide state).
function(riri_test name)
  cmake_parse_arguments(ARG "EACH_TEST_ALONE" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} riri_test_support GTest::gmock GTest::gtest_main)
  riri_unity_batches(${name} RIRI_UNITY_TESTS ${RIRI_UNITY_TESTS_BATCH})
  target_compile_definitions(${name} PRIVATE
    RIRI_SHARED_DATA="${RIRI_SHARED_DATA}"
    RIRI_RESOURCES="${RIRI_RESOURCES}"
    RIRI_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  riri_warnings(${name})
  target_compile_options(${name} PRIVATE ${RIRI_TEST_PROGRAM_FLAGS})
  # No desktop session: nothing a test does can start a real application through the
  # desktop's opener (tests that want one put a stand-in of their own on the PATH).
  set(no_desktop "DISPLAY=" "WAYLAND_DISPLAY=")
  if(ARG_EACH_TEST_ALONE)
    # A discovered test's property takes one value only; these programs (the journeys) put
    # a stand-in opener first on the PATH besides.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 120 ENVIRONMENT "DISPLAY=")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${no_desktop}")
  endif()
endfunction()

# riri_plugin(<Name> DEPS <targets...>)
# A plug-in: every *.cpp of the current folder as the shared library <Name>.so in
# <build>/plugins, which a host loads. Only its C entry point is exported; the libraries it
# links stay private to it, so a plug-in never binds to a host's copy of them.
function(riri_plugin name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} MODULE ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} platform_plugin_export)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  riri_unity_libs(${name})
  riri_warnings(${name})
endfunction()

# riri_static_host(<name> LIBS <static libraries it links>)
# Links a host statically, unless a sanitizer is on: its process then starts without the
# dynamic loader and shared libraries, 4 to 5 ms of CPU less a run here. The host and its
# libraries are compiled with a section per function, so that the link keeps only what the
# host uses; the rest (the JSON reader, with simdjson, which has no static library) is left
# out. Such a host cannot load plug-ins: their calls run in riri-plugin-worker beside it.
function(riri_static_host name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_dependencies(${name} riri-plugin-worker)
  if(RIRI_SANITIZE OR RIRI_FUZZ)
    return()
  endif()
  foreach(target ${name} ${ARG_LIBS})
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endforeach()
  set_target_properties(${name} PROPERTIES RIRI_STATIC_HOST ON)
  target_compile_definitions(${name} PRIVATE RIRI_STATIC_HOST)
  # ld warns of two calls that need glibc's shared objects at run time: getpwuid_r (the home
  # folder's look-up when HOME is unset, which loads the system's NSS modules, of the same
  # glibc) and dlopen (the plug-in loader, which such a host never runs). Both are known.
  target_link_options(${name} PRIVATE -static -Wl,--gc-sections -Wl,--no-warnings)
endfunction()

# riri_host(<name> DEPS <targets...>)
# A host executable of every *.cpp of the current folder, in <build>/bin beside the plug-ins'
# folder <build>/plugins, where it finds them.
function(riri_host name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} platform_plugin)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  riri_unity_libs(${name})
  riri_warnings(${name})
endfunction()
