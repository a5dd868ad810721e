# Player views: states over the real controller, the screen-wake call, widgets offscreen.
lumora_add_test(states AREA nowplaying)
lumora_add_test(screenwake AREA nowplaying)
lumora_add_test(widgets AREA nowplaying)
lumora_add_test(lyricviews AREA nowplaying)
# Screenshots of the player views in every theme (run by hand).
add_executable(lumora_player_shots lumora_player_shots.cpp)
target_link_libraries(lumora_player_shots PRIVATE lumora_pages lumora_app lumora_test_support)
target_include_directories(lumora_player_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Screenshots of the lyric views (run by hand).
add_executable(lumora_lyric_shots lumora_lyric_shots.cpp)
target_link_libraries(lumora_lyric_shots PRIVATE lumora_nowplaying lumora_test_support)
target_include_directories(lumora_lyric_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
