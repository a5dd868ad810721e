# lumora_add_area(NAME DEPS ...): one library per area, built from every
# source below src/NAME. What an area may use is exactly what it links.
# Static in the app; shared in the sanitizer build, where static areas made
# every test executable carry its own instrumented copy (about 180 MB each).
function(lumora_add_area name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc)
    if(NOT sources)
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_area.cpp)
        file(WRITE ${stub} "// area ${name} has no sources yet\n")
        set(sources ${stub})
    endif()
    if(LUMORA_SANITIZE)
        add_library(lumora_${name} SHARED ${sources})
    else()
        add_library(lumora_${name} STATIC ${sources})
    endif()
    target_include_directories(lumora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(lumora_${name} PUBLIC ${ARG_DEPS})
endfunction()

# lumora_add_test(NAME AREA SOURCES ... LIBS ... ENV ... LABELS ... TIMEOUT n)
# A QtTest executable registered with CTest as AREA/NAME.
function(lumora_add_test name)
    cmake_parse_arguments(ARG "" "AREA;TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES tst_${name}.cpp)
    endif()
    set(target tst_${ARG_AREA}_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE lumora_test_support lumora_${ARG_AREA} ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${ARG_AREA}/${name} COMMAND ${target})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set(env
        QT_QPA_PLATFORM=offscreen
        ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        LUMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        ${ARG_ENV})
    set_tests_properties(${ARG_AREA}/${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${env}"
        LABELS "${ARG_AREA};${ARG_LABELS}")
endfunction()
