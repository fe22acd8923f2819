# Helpers shared by every subsystem, so each folder's CMakeLists stays a few lines.

# lumora_add_library(<name> SOURCES ... LIBS ... [RESOURCES <qrc files>])
# One subsystem's static library. Its compiled-in resources travel with it: they register
# themselves from static initialisers, which a linker drops from an archive when nothing
# refers to them, so every program linking the library gets the resource objects directly.
function(lumora_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;RESOURCES" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_RESOURCES)
        add_library(${name}_resources OBJECT ${ARG_RESOURCES})
        target_link_libraries(${name}_resources PRIVATE Qt5::Core)
        target_sources(${name} INTERFACE $<TARGET_OBJECTS:${name}_resources>)
    endif()
endfunction()

# lumora_add_program(<name> SOURCES ... LIBS ...)
# A program in build/bin.
function(lumora_add_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# lumora_add_test(<name> SOURCES ... LIBS ... [LABELS unit|render|media|e2e] [TIMEOUT s] [FOCUS])
# A QtTest program registered with CTest. Tests run under the display and sound
# server that tools/with-display.sh provides; each gets its own settings folder.
# FOCUS: the test activates windows or needs the keyboard focus. The display has no window
# manager, so the last program to ask gets the focus; such tests never run side by side.
function(lumora_add_test name)
    cmake_parse_arguments(ARG "FOCUS" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABELS}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "LUMORA_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;LUMORA_BIN_DIR=${CMAKE_BINARY_DIR}/bin;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/config-${name};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    if(ARG_FOCUS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display-focus)
    endif()
endfunction()

if(FUZZ)
    # CI builds just this target in the fuzz tree: the programs need no coverage build.
    add_custom_target(fuzzers)
endif()

# lumora_add_fuzzer(<name> SOURCES ... LIBS ...)
# A libFuzzer target, built only with -DFUZZ=ON and clang.
function(lumora_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT FUZZ)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_dependencies(fuzzers ${name})
endfunction()
