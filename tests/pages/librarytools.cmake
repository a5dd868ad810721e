# The playlists section of the library home and the duplicate and unorganized song tools.
lumora_add_test(librarytools AREA pages)
lumora_add_test(playlistssection AREA pages)

# Renders screenshots of the playlists section, a playlist and the tool pages (run by hand).
add_executable(lumora_tools_shots lumora_tools_shots.cpp)
target_include_directories(lumora_tools_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumora_tools_shots PRIVATE lumora_pages lumora_app lumora_test_support)
