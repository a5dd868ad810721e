# Settings store, its records and the credential store.
lumora_add_test(settings_records AREA core)
lumora_add_test(settings_store AREA core)
lumora_add_test(credentials AREA core)

# The credential store for real: a private session bus with an unlocked
# gnome-keyring (started by run-with-keyring.sh), and two runs where no
# keyring answers.
set(settings_test_env
    QT_QPA_PLATFORM=offscreen
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

add_executable(tst_core_credentials_keyring tst_credentials_keyring.cpp)
target_link_libraries(tst_core_credentials_keyring PRIVATE lumora_test_support lumora_core Qt6::Test)
add_test(NAME core/credentials_keyring
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/run-with-keyring.sh $<TARGET_FILE:tst_core_credentials_keyring>)
set_tests_properties(core/credentials_keyring PROPERTIES
    TIMEOUT 60 SKIP_RETURN_CODE 77 LABELS "core" ENVIRONMENT "${settings_test_env}")

add_executable(tst_core_credentials_fallback tst_credentials_fallback.cpp)
target_link_libraries(tst_core_credentials_fallback PRIVATE lumora_test_support lumora_core Qt6::DBus Qt6::Test)
add_test(NAME core/credentials_nobus COMMAND tst_core_credentials_fallback)
set_tests_properties(core/credentials_nobus PROPERTIES
    TIMEOUT 60 LABELS "core"
    ENVIRONMENT "${settings_test_env};DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/lumora-no-bus")
add_test(NAME core/credentials_nokeyring
         COMMAND dbus-run-session --config-file=${CMAKE_CURRENT_SOURCE_DIR}/no-keyring-bus.conf
                 -- $<TARGET_FILE:tst_core_credentials_fallback>)
set_tests_properties(core/credentials_nokeyring PROPERTIES
    TIMEOUT 60 LABELS "core" ENVIRONMENT "${settings_test_env}")
