# Renders screenshots of the onboarding page and the home shell (run by hand).
add_executable(lumora_shots lumora_shots.cpp)
target_link_libraries(lumora_shots PRIVATE lumora_pages lumora_app)

lumora_add_test(onboarding AREA pages)
lumora_add_test(home AREA pages)
