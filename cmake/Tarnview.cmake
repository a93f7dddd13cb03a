# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Build helpers shared by every subsystem, test and benchmark.

# Warnings and Qt's strict defines, carried by everything we compile.
add_library(tarnview_build_options INTERFACE)
target_compile_options(tarnview_build_options INTERFACE -Wall -Wextra -Wshadow)
if(TARNVIEW_WERROR)
    target_compile_options(tarnview_build_options INTERFACE -Werror)
endif()
target_compile_definitions(tarnview_build_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_KEYWORDS
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x050F00)
if(TARNVIEW_SANITIZE)
    set(_tarnview_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(tarnview_build_options INTERFACE ${_tarnview_sanitize})
    target_link_options(tarnview_build_options INTERFACE ${_tarnview_sanitize})
endif()
if(TARNVIEW_TSAN)
    if(TARNVIEW_SANITIZE)
        message(FATAL_ERROR "TARNVIEW_TSAN and TARNVIEW_SANITIZE exclude each other")
    endif()
    target_compile_options(tarnview_build_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(tarnview_build_options INTERFACE -fsanitize=thread)
endif()

# tarnview_add_subsystem(<name> SOURCES <files...> LINKS <targets...>)
#
# Builds src/<name> as the static library tarnview_<name>. Each library sees only its own
# headers and those of the libraries it links, through a private include tree holding just
# "<name>/", so that an include against the layering fails to compile.
function(tarnview_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    set(target tarnview_${name})
    add_library(${target} STATIC ${ARG_SOURCES})
    set(include_root ${PROJECT_BINARY_DIR}/include/${name})
    file(MAKE_DIRECTORY ${include_root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${include_root}/${name} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${include_root})
    target_link_libraries(${target} PUBLIC tarnview_build_options ${ARG_LINKS})
endfunction()

# tarnview_add_test(<subsystem> <name> [LINKS <targets...>] [SOURCES <extra files...>])
#
# Builds tests/<subsystem>/<name>.cpp as a QtTest executable linked to tarnview_<subsystem> and
# the test helpers (tarnview_testsupport),
# registered with CTest under the label <subsystem> and the offscreen platform.
function(tarnview_add_test subsystem name)
    cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tarnview_${subsystem} tarnview_testsupport Qt5::Test
        ${ARG_LINKS})
    # For the headers shared by the tests of several subsystems (formatsamples.h).
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS ${subsystem}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
endfunction()
