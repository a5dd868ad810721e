# The settings tab, the settings pages, help, feedback and the update check.
lumora_add_test(settingspages AREA pages)
lumora_add_test(settingsnet AREA pages)
lumora_add_test(settings_supysonic AREA pages TIMEOUT 240 LABELS supysonic)

# Renders screenshots of the settings tab and pages (run by hand).
add_executable(lumora_settings_shots lumora_settings_shots.cpp)
target_include_directories(lumora_settings_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumora_settings_shots PRIVATE lumora_pages lumora_app lumora_test_support)
