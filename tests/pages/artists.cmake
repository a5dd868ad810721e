# Search, the artists list and the artist page.
lumora_add_test(search AREA pages)
lumora_add_test(artists AREA pages)
lumora_add_test(artists_servers AREA pages TIMEOUT 240 LABELS supysonic)

# lumora_artist_shots OUTDIR [--zh]: screenshots of these pages.
add_executable(lumora_artist_shots lumora_artist_shots.cpp)
target_include_directories(lumora_artist_shots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumora_artist_shots PRIVATE lumora_pages lumora_app lumora_test_support)
