# Helpers shared by every subsystem's CMakeLists.txt.

# Widget-free test executables are collected here so that the sanitizer
# build can make just them (cmake --build ... --target tw_core_tests).
add_custom_target(tw_core_tests)
add_custom_target(tw_fuzzers)

# How long a GoogleTest program may run before CTest takes it for
# hung. Sanitized code runs several times slower, and more so on a busy
# machine, so its allowance is longer.
if(TW_SANITIZE)
    set(TW_GTEST_TIMEOUT 900)
else()
    set(TW_GTEST_TIMEOUT 300)
endif()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
# Targets refer to each other by name, so the order does not matter.
function(tw_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT children)
    foreach(child IN LISTS children)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# tw_add_gtest(NAME SOURCES a.cpp ... LIBS lib ... [GUI])
# A GoogleTest executable run with a QCoreApplication (QApplication with GUI).
# Without GUI it counts as widget-free: label "core", sanitizer-built in CI.
function(tw_add_gtest name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE tw_gtest_main_gui tw_test_support GTest::gtest GTest::gmock ${ARG_LIBS})
        set(labels gui)
    else()
        target_link_libraries(${name} PRIVATE tw_gtest_main tw_test_support GTest::gtest GTest::gmock ${ARG_LIBS})
        set(labels core)
        add_dependencies(tw_core_tests ${name})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${TW_GTEST_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TW_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# tw_add_qtest(NAME SOURCES a.cpp ... LIBS lib ...)
# A QtTest executable (widgets and web views), run offscreen.
# CTest's limit is what tells a hung program. QtTest's own watchdog is set to
# the same: on Qt 6.4 it notifies without its lock, so on a busy machine it
# can miss the start of the next function and time the functions that follow
# as one, stopping a program whose functions each took seconds once the
# whole has run for its five minutes.
# ARGS, when given, are the program's arguments (the test functions it runs).
set(TW_QTEST_TIMEOUT 600)
function(tw_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ARGS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Widgets tw_test_support ${ARG_LIBS})
    tw_add_qtest_run(${name} PROGRAM ${name} ARGS ${ARG_ARGS})
endfunction()

# tw_add_qtest_run(NAME PROGRAM program ARGS ...)
# Another run of a QtTest program, as a test of its own: other test
# functions of it, so that none of its runs outgrows its time.
function(tw_add_qtest_run name)
    cmake_parse_arguments(ARG "" "PROGRAM" "ARGS" ${ARGN})
    add_test(NAME ${name} COMMAND ${ARG_PROGRAM} ${ARG_ARGS})
    math(EXPR watchdog "${TW_QTEST_TIMEOUT} * 1000")
    # A window test runs the program's own threads and, with a web view, the
    # engine's browser and renderer processes: it counts as two processors,
    # so that a parallel run does not crowd them out of their time.
    set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT ${TW_QTEST_TIMEOUT} PROCESSORS 2
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTEST_FUNCTION_TIMEOUT=${watchdog};TW_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# tw_add_fuzzer(NAME SOURCES fuzz.cpp ... LIBS lib ... CORPUS dir)
# The sources define LLVMFuzzerTestOneInput. With TW_FUZZ (clang) it is a
# libFuzzer target run for TW_FUZZ_SECONDS (label "fuzz"), where an input
# taking more than 5 s fails like a crash; otherwise a replay
# of the seed corpus, run as an ordinary widget-free test.
function(tw_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(TW_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(tw_fuzzers ${name})
        set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
        add_test(NAME ${name}
            COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                    sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${TW_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=5 '${work}' '${ARG_CORPUS}'"
                    $<TARGET_FILE:${name}>)
        math(EXPR limit "${TW_FUZZ_SECONDS} + 300")
        set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${limit})
    else()
        target_link_libraries(${name} PRIVATE tw_fuzz_replay_main)
        add_dependencies(tw_core_tests ${name})
        add_test(NAME ${name} COMMAND ${name} ${ARG_CORPUS})
        set_tests_properties(${name} PROPERTIES LABELS core TIMEOUT 300)
    endif()
endfunction()

# tw_add_benchmark(NAME SOURCES a.cpp ... LIBS lib ...)
# A timing program, built with everything but never run by CTest.
function(tw_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
