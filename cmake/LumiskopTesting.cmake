# lumiskop_add_qt_test(NAME source...)
# Registers a Qt Test executable with CTest. Every test runs on the offscreen
# platform and gets a settings location of its own, so it never touches the
# user's real settings and never sees another test's.
function(lumiskop_add_qt_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE lumiskop_core lumiskop_testsupport Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set(settings_dir ${CMAKE_CURRENT_BINARY_DIR}/settings/${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LUMISKOP_TEST_SETTINGS_DIR=${settings_dir};XDG_CONFIG_HOME=${settings_dir};XDG_DATA_HOME=${settings_dir}/data;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        FIXTURES_REQUIRED ${name}_settings)
    add_test(NAME ${name}_clean_settings COMMAND ${CMAKE_COMMAND} -E rm -rf ${settings_dir})
    set_tests_properties(${name}_clean_settings PROPERTIES FIXTURES_SETUP ${name}_settings)
endfunction()

# lumiskop_add_server_test(NAME SOCKET_DIR)
# Runs the test executable NAME again as NAME_postgresql, with its catalogues on
# the PostgreSQL server listening in SOCKET_DIR (fixture postgresql_server).
function(lumiskop_add_server_test name socket_dir)
    set(test_name ${name}_postgresql)
    add_test(NAME ${test_name} COMMAND ${name})
    set(settings_dir ${CMAKE_CURRENT_BINARY_DIR}/settings/${test_name})
    set_tests_properties(${test_name} PROPERTIES
        ENVIRONMENT "LUMISKOP_TEST_ENGINE=postgresql;LUMISKOP_TEST_PGHOST=${socket_dir};QT_QPA_PLATFORM=offscreen;LUMISKOP_TEST_SETTINGS_DIR=${settings_dir};XDG_CONFIG_HOME=${settings_dir};XDG_DATA_HOME=${settings_dir}/data;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        FIXTURES_REQUIRED "${test_name}_settings;postgresql_server")
    add_test(NAME ${test_name}_clean_settings COMMAND ${CMAKE_COMMAND} -E rm -rf ${settings_dir})
    set_tests_properties(${test_name}_clean_settings PROPERTIES FIXTURES_SETUP ${test_name}_settings)
endfunction()
