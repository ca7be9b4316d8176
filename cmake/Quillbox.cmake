# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Helpers shared by every folder of the build.

function(quillbox_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(QUILLBOX_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  if(QUILLBOX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(QUILLBOX_FUZZ)
    # Every library carries the fuzzer's coverage hooks; the fuzz targets add the fuzzer main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# quillbox_library(NAME SOURCES... [LIBS ...]): a static library of one source folder.
function(quillbox_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
  quillbox_warnings(${name})
endfunction()

# quillbox_tests(DIR LIBS ...): every tst_*.cpp in the folder becomes one Qt Test executable,
# registered with CTest under the folder's name.
function(quillbox_tests area)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "^tst_" "" short ${base})
    set(exe test_${area}_${short})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} quillbox_testsupport Qt6::Test)
    quillbox_warnings(${exe})
    add_test(NAME ${area}/${short} COMMAND ${exe} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    # The corpus walks take minutes on a small or busy machine: Qt Test's own 5-minute limit per
    # function is raised to CTest's limit of the whole executable. A run that skipped for want of
    # the shared corpus exits with 200 (tests/support/corpus.h) and is reported as skipped.
    set_tests_properties(${area}/${short} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLBOX_SOURCE_DIR=${PROJECT_SOURCE_DIR};QUILLBOX_PROGRAM_DIR=${QUILLBOX_PROGRAM_DIR};QTEST_FUNCTION_TIMEOUT=600000"
      TIMEOUT 600 SKIP_RETURN_CODE 200)
  endforeach()
endfunction()

# Sources of a folder by file-name pattern, so that the folders' owners can add files freely.
function(quillbox_glob out)
  file(GLOB files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The same for a library whose folder has feature folders below it.
function(quillbox_glob_recurse out)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${files} PARENT_SCOPE)
endfunction()
