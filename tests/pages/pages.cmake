# Renders screenshots of the onboarding page and the home shell (run by hand).
add_executable(lumora_shots lumora_shots.cpp)
target_link_libraries(lumora_shots PRIVATE lumora_pages lumora_app)
# Only the header-only shot helpers of the test support.
target_include_directories(lumora_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)

lumora_add_test(onboarding AREA pages)
lumora_add_test(home AREA pages)
lumora_add_test(downloads AREA pages)

# Renders screenshots of the song list pages (run by hand).
add_executable(lumora_songlist_shots lumora_songlist_shots.cpp)
target_include_directories(lumora_songlist_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumora_songlist_shots PRIVATE lumora_pages lumora_app lumora_test_support)

# Renders screenshots of the discover tab, the half-open now-playing panel and the shortcuts page (run by hand).
add_executable(lumora_home_shots lumora_home_shots.cpp)
target_include_directories(lumora_home_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumora_home_shots PRIVATE lumora_pages lumora_app lumora_test_support)
