# One library per subsystem folder, built from every .cpp of the folder and
# of its rooms (sub-folders that group its units), and one GoogleTest program
# from every .cpp of its tests/ folder. The folders and their rooms, from the
# lowest up, are those of cmake/Layers.txt: SAIL_FOLDERS lists the folders,
# SAIL_ROOMS_<folder> the rooms of each.
#
#   sail_subsystem(<name> [APART <rooms>...] [DEPS <targets>...] [TEST_DEPS <targets>...]
#                  [TEST_COST <seconds>])
#
# TEST_COST: about the seconds its tests take sanitized on two cores. A run
# with no timings of its own (a fresh build) starts the dearest tests first,
# so that none of them is left running alone at the end.
# APART names rooms built as targets of their own, outside the library.
# ROOMS, when given, must repeat the rooms of cmake/Layers.txt (less APART).
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/Layers.txt)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/Layers.txt sail_layer_lines REGEX "^[a-z]")
set(SAIL_FOLDERS "")
foreach(line ${sail_layer_lines})
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(POP_FRONT words folder)
  list(APPEND SAIL_FOLDERS ${folder})
  set(SAIL_ROOMS_${folder} ${words})
endforeach()

# A library compiles each room's files as one batch: a batch changes only
# when its own room does. Files of one room must not share the name of a
# file-local helper; a file that cannot join its room's batch is named in
# cmake/UnityApart.txt and compiled alone (a room named there with its
# trailing slash keeps all its files apart).
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/UnityApart.txt)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/UnityApart.txt sail_unity_apart REGEX "^[^#]")
function(sail_unity_by_room target sources)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(src ${sources})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    get_filename_component(room ${rel} DIRECTORY)
    if(rel IN_LIST sail_unity_apart OR "${room}/" IN_LIST sail_unity_apart)
      continue()
    endif()
    string(REPLACE "/" "_" group ${room})
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()

function(sail_subsystem name)
  cmake_parse_arguments(S "" "TEST_COST" "ROOMS;APART;DEPS;TEST_DEPS" ${ARGN})
  if(NOT name IN_LIST SAIL_FOLDERS)
    message(FATAL_ERROR "sail_subsystem(${name}): add the folder to cmake/Layers.txt")
  endif()
  set(rooms ${SAIL_ROOMS_${name}})
  if(S_APART)
    list(REMOVE_ITEM rooms ${S_APART})
  endif()
  if(DEFINED S_ROOMS AND NOT S_ROOMS STREQUAL rooms)
    message(FATAL_ERROR "sail_subsystem(${name}): ROOMS ${S_ROOMS} differ from cmake/Layers.txt (${rooms})")
  endif()
  # A folder links only the folders before it.
  list(FIND SAIL_FOLDERS ${name} rank)
  foreach(dep ${S_DEPS})
    list(FIND SAIL_FOLDERS ${dep} depRank)
    if(depRank GREATER_EQUAL rank)
      message(FATAL_ERROR "sail_subsystem(${name}): ${dep} does not stand below ${name} in cmake/Layers.txt")
    endif()
  endforeach()
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(room ${rooms})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${name} STATIC ${sources})
  sail_use_pch(${name})
  if(SAIL_UNITY_BUILD)
    sail_unity_by_room(${name} "${sources}")
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${S_DEPS})

  if(NOT BUILD_TESTING)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  if(SAIL_UNITY_BUILD)
    # Files of one batch must not share a helper's name: a test file whose
    # helpers would clash keeps them, with its tests, in a namespace named
    # after the file.
    set_target_properties(${name}_tests PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SAIL_UNITY_BATCH_SIZE})
    # A test's fixture in the file's anonymous namespace is right in a .cpp;
    # g++ warns only because the batch includes the file.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name}_tests PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  target_link_libraries(${name}_tests PRIVATE sail_test_home ${name} ${S_TEST_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    SAIL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  target_precompile_headers(${name}_tests REUSE_FROM sail_test_pch)
  sail_test_code(${name}_tests)
  # Qt asks for -fPIC; the shared headers are built so and must match.
  target_compile_options(${name}_tests PRIVATE -fPIC)
  set(lsan "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  if(SAIL_TEST_SHARDS GREATER 0)
    # A sanitized test program takes about a second to start: the full run
    # starts each program a few times, each time on a share of its tests.
    math(EXPR last "${SAIL_TEST_SHARDS} - 1")
    set(cost 0)
    if(S_TEST_COST)
      math(EXPR cost "${S_TEST_COST} / ${SAIL_TEST_SHARDS}")
    endif()
    foreach(shard RANGE ${last})
      add_test(NAME ${name}_tests.shard${shard} COMMAND ${name}_tests
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name}_tests.shard${shard} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${SAIL_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}"
        ENVIRONMENT_MODIFICATION "${lsan}" COST ${cost})
    endforeach()
    return()
  endif()
  gtest_discover_tests(${name}_tests
    DISCOVERY_MODE PRE_TEST
    # Listing the tests of a sanitized program can take seconds on a busy machine.
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "${lsan}")
endfunction()
