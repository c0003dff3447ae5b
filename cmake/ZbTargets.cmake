# One static library per source folder and one GoogleTest executable per test folder.
# Sources are collected from the folder itself, so adding a file needs no edit here.

set(ZB_SRC_ROOT ${PROJECT_SOURCE_DIR}/src)

function(zb_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ZB_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# zb_library(<name> <folder relative to src> [DEPS targets...] [RESOURCES qrc files...])
function(zb_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;RESOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${ZB_SRC_ROOT}/${folder}/*.cpp ${ZB_SRC_ROOT}/${folder}/*.h ${ZB_SRC_ROOT}/${folder}/*.ui)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder that has no code yet still gives a target, so dependants can name it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ZB_SRC_ROOT} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${ARG_RESOURCES})
  target_include_directories(${name} PUBLIC ${ZB_SRC_ROOT} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zb_apply_flags(${name})
endfunction()

# zb_test(<name> <folder relative to tests> [LIBS targets...])
function(zb_test name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE zb_testsupport ${ARG_LIBS})
  zb_apply_flags(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZB_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 600)
endfunction()
