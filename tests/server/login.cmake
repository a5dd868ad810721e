# The login over the platform keyring, as the app runs it: on a bus where no
# keyring answers, on one where a locked keyring refuses the writes, and with a
# real gnome-keyring shared by two profiles (run-with-keyring.sh). In a build
# without sanitizers (an optimised build with tests) the runs go through
# Valgrind, which sees the use-after-free that the optimiser makes of a
# co_await inside ?: and that AddressSanitizer's build does not show.
add_executable(tst_server_login_keyring tst_login_keyring.cpp)
target_link_libraries(tst_server_login_keyring PRIVATE lumora_test_support lumora_server Qt6::DBus Qt6::Test)

set(login_keyring_env
    QT_QPA_PLATFORM=offscreen
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
set(login_keyring_cmd $<TARGET_FILE:tst_server_login_keyring>)
set(login_nokeyring_cmd ${login_keyring_cmd})
find_program(LUMORA_VALGRIND valgrind)
if(NOT LUMORA_SANITIZE AND LUMORA_VALGRIND)
    # Only the runs without a working keyring: the supysonic run starts
    # processes and matches with JIT-compiled expressions, which Valgrind
    # reports falsely.
    set(login_nokeyring_cmd ${LUMORA_VALGRIND} --error-exitcode=99 --errors-for-leak-kinds=none --leak-check=no
        --num-callers=30 ${login_keyring_cmd})
endif()
set(no_keyring_bus ${PROJECT_SOURCE_DIR}/tests/core/no-keyring-bus.conf)

add_test(NAME server/login_nokeyring
         COMMAND dbus-run-session --config-file=${no_keyring_bus} -- ${login_nokeyring_cmd})
add_test(NAME server/login_refusingkeyring
         COMMAND dbus-run-session --config-file=${no_keyring_bus} -- ${login_nokeyring_cmd})
add_test(NAME server/login_keyring
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/core/run-with-keyring.sh ${login_keyring_cmd})
set_tests_properties(server/login_nokeyring PROPERTIES
    TIMEOUT 180 LABELS "server" ENVIRONMENT "${login_keyring_env};LUMORA_KEYRING_MODE=none")
set_tests_properties(server/login_refusingkeyring PROPERTIES
    TIMEOUT 180 LABELS "server" ENVIRONMENT "${login_keyring_env};LUMORA_KEYRING_MODE=refusing")
set_tests_properties(server/login_keyring PROPERTIES
    TIMEOUT 240 SKIP_RETURN_CODE 77 LABELS "server" ENVIRONMENT "${login_keyring_env}")
