# Shared helpers for the per-folder libraries and test suites.

set(QELVANE_WARNINGS -Wall -Wextra)

# -DQELVANE_SANITIZE=address builds everything under AddressSanitizer, in a build folder of its own.
set(QELVANE_SANITIZE "" CACHE STRING "Sanitizers to build with (-fsanitize=...), e.g. address")
if(QELVANE_SANITIZE)
  add_compile_options(-fsanitize=${QELVANE_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QELVANE_SANITIZE})
endif()

# The program's own code is built as Debian builds its packages: libc's fortified calls wherever the code is
# optimised (the tests' own -O0 code is left out, where they would only warn), and every symbol bound at start
# so the relocated tables can be made read-only (-z relro -z now, on the program's link).
set(QELVANE_HARDENING "")
if(NOT QELVANE_SANITIZE)
  set(QELVANE_HARDENING "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>" "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
endif()

# Unity builds: a target's .cpp files are compiled a few at a time in one translation unit, which
# parses the shared headers once per group instead of once per file.
option(QELVANE_UNITY_BUILD "Compile each library and test suite in unity groups" ON)
# The group count is the power of two that keeps the average at or under the size, so groups hold from half
# the size to the size.
set(QELVANE_UNITY_GROUP_SIZE 24 CACHE STRING "Largest average number of .cpp files per unity group")
# Test files are small next to the headers they share (GoogleTest, the harnesses), so larger groups save
# more of a test suite's compile time than they cost in parallelism.
set(QELVANE_TEST_UNITY_GROUP_SIZE 64 CACHE STRING "Largest average number of .cpp files per test suite unity group")
if(QELVANE_UNITY_BUILD)
  # A fixture in an anonymous namespace is no longer in the main file once its .cpp is included in a
  # unity group, so GCC would warn about every test deriving from it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND QELVANE_WARNINGS -Wno-subobject-linkage)
  endif()
endif()

# qelvane_unity(<target> [LONE_DIRECTIVES] [GROUP_SIZE <files>])
# Puts the target's .cpp files in unity groups picked by a hash of each file's path, over a power of
# two of groups. Adding a file never brings two existing files together (the group count only
# doubles, which splits groups), so a name clash can only involve the new file.
function(qelvane_unity target)
  cmake_parse_arguments(ARG "LONE_DIRECTIVES" "GROUP_SIZE" "" ${ARGN})
  if(NOT ARG_GROUP_SIZE)
    set(ARG_GROUP_SIZE ${QELVANE_UNITY_GROUP_SIZE})
  endif()
  if(NOT QELVANE_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(grouped "")
  foreach(source ${sources})
    # LONE_DIRECTIVES: a using-directive at namespace scope stays in force for the files after it in
    # the group, where it can make names ambiguous, so such a file is compiled on its own. (Test files
    # keep theirs inside a namespace named after the file instead.) The view layer's is the exception:
    # most screen files hold it, and alone they took a third of a clean build; the names both qelvane and
    # qelvane::views declare (ColorPair, UnitPoint) are written qualified instead.
    get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    set(directives "")
    if(ARG_LONE_DIRECTIVES)
      file(STRINGS ${source} directives REGEX "^using namespace [A-Za-z_:]+;")
      list(FILTER directives EXCLUDE REGEX "^using namespace (qelvane|views|std::[a-z_:]*literals);")
    endif()
    # Xlib's macros (Status, None, Bool) would rewrite the names in the files after it.
    file(STRINGS ${source} xlib REGEX "^#include <X11/")
    if(directives OR xlib)
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    elseif(NOT skip)
      list(APPEND grouped ${source})
    endif()
  endforeach()
  list(LENGTH grouped count)
  math(EXPR wanted "(${count} + ${ARG_GROUP_SIZE} - 1) / ${ARG_GROUP_SIZE}")
  set(groups 1)
  while(groups LESS wanted)
    math(EXPR groups "${groups} * 2")
  endwhile()
  foreach(source ${grouped})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(MD5 hash "${relative}")
    string(SUBSTRING "${hash}" 0 7 hash)
    math(EXPR group "0x${hash} % ${groups}")
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${target}_${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# qelvane_library(<target> [DEPS <targets...>] [EXCLUDE <regex>] [UNITY_GROUP_SIZE <files>])
# Builds every .cpp below the calling folder into one static library.
function(qelvane_library target)
  cmake_parse_arguments(ARG "" "EXCLUDE;UNITY_GROUP_SIZE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE ${QELVANE_WARNINGS} ${QELVANE_HARDENING})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(ARG_UNITY_GROUP_SIZE)
      qelvane_unity(${target} LONE_DIRECTIVES GROUP_SIZE ${ARG_UNITY_GROUP_SIZE})
    else()
      qelvane_unity(${target} LONE_DIRECTIVES)
    endif()
  else()
    # A folder with headers only so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Starting a test process (loading Qt, making an application) costs more than most tests, so each suite
# runs in CTest as a few shards ("ui_tests 3/12"), each a process running its share of the cases through
# GoogleTest's sharding. QELVANE_TEST_EACH_CASE registers every case as its own CTest test instead, for
# working on a few tests with `ctest -R <Suite.Case>`; a whole run then takes several times longer.
option(QELVANE_TEST_EACH_CASE "Register every GoogleTest case as its own CTest test instead of shards" OFF)
set(QELVANE_TESTS_PER_SHARD 100 CACHE STRING "About how many GoogleTest cases each CTest shard of a suite runs")

# qelvane_test(<target> [DEPS <targets...>])
# One GoogleTest executable from every .cpp below the calling folder, registered with CTest as shards.
function(qelvane_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()  # no tests written yet
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # The code under test is built optimised in its libraries; the tests' own code (GoogleTest's macros,
  # the harnesses) takes twice as long to compile at -O2 and runs no faster for it.
  target_compile_options(${target} PRIVATE ${QELVANE_WARNINGS} $<$<CONFIG:RelWithAssert>:-O0>)
  target_compile_definitions(${target} PRIVATE
    QELVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    QELVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QELVANE_BUILD_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qelvane_unity(${target} GROUP_SIZE ${QELVANE_TEST_UNITY_GROUP_SIZE})
  # Brief: a failing shard prints its failures, not a page of passes that buries them.
  set(environment "QT_QPA_PLATFORM=offscreen;QELVANE_BUILD_DIR=${PROJECT_BINARY_DIR};GTEST_BRIEF=1")
  if(QELVANE_TEST_EACH_CASE)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
    return()
  endif()
  # Counted in the sources, so the shard count is known when configuring. A parameterised or typed test
  # counts once, and cases added since configuring only lengthen the shards: GoogleTest still splits
  # every case among them.
  set(cases 0)
  foreach(source ${cpp})
    file(READ ${source} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*(TYPED_)?TEST(_F|_P)?[ \t]*\\(" found "${text}")
    list(LENGTH found count)
    math(EXPR cases "${cases} + ${count}")
  endforeach()
  math(EXPR shards "(${cases} + ${QELVANE_TESTS_PER_SHARD} - 1) / ${QELVANE_TESTS_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR cost "${cases} / ${shards}")
  foreach(shard RANGE 1 ${shards})
    math(EXPR index "${shard} - 1")
    set(name "${target} ${shard}/${shards}")
    add_test(NAME "${name}" COMMAND ${target})
    # COST starts the longest shards first on a fresh tree; CTest then goes by measured times.
    set_tests_properties("${name}" PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 300
      COST ${cost})
  endforeach()
endfunction()

include(GoogleTest)
