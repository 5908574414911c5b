# Sanitizer builds and what every test needs to run under them.
#
#   -DZORVAK_SANITIZE=ON      AddressSanitizer and UndefinedBehaviorSanitizer
#   -DZORVAK_SANITIZE=thread  ThreadSanitizer
#
# Every finding ends the process (-fno-sanitize-recover=all), and a report in a
# test's output fails the test even when the process that printed it was a
# child whose exit status the test does not judge.
#
# Tests that start a JVM take ZORVAK_SANITIZER_JVM_ENVIRONMENT: the JVM itself
# is not built with the runtime, so the runtime is preloaded, and the JVM's own
# use of SIGSEGV is left to the JVM. Tests that start a sanitized executable
# which loads a JVM take ZORVAK_SANITIZER_ENVIRONMENT.

set(ZORVAK_SANITIZE OFF CACHE STRING
    "OFF, ON (AddressSanitizer and UndefinedBehaviorSanitizer) or thread (ThreadSanitizer)")
option(ZORVAK_WERROR "Treat compiler warnings as errors" OFF)

if(ZORVAK_WERROR)
    add_compile_options(-Werror)
endif()

set(ZORVAK_SANITIZE_ADDRESS OFF)
set(ZORVAK_SANITIZE_THREAD OFF)
if(ZORVAK_SANITIZE STREQUAL "thread")
    set(ZORVAK_SANITIZE_THREAD ON)
elseif(ZORVAK_SANITIZE)
    set(ZORVAK_SANITIZE_ADDRESS ON)
endif()

set(ZORVAK_SANITIZER_REPORT_REGEX
    "runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer")
set(ZORVAK_SANITIZER_ENVIRONMENT "")
set(ZORVAK_SANITIZER_JVM_ENVIRONMENT "")

if(ZORVAK_SANITIZE_ADDRESS)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=address,undefined)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE ZORVAK_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${ZORVAK_ASAN_RUNTIME}" OR NOT EXISTS "${ZORVAK_ASAN_RUNTIME}")
        message(FATAL_ERROR "AddressSanitizer runtime not found (${ZORVAK_ASAN_RUNTIME})")
    endif()
    set(ZORVAK_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=handle_segv=0:detect_leaks=0:allow_user_segv_handler=1:use_sigaltstack=0"
        "UBSAN_OPTIONS=print_stacktrace=1")
    set(ZORVAK_SANITIZER_JVM_ENVIRONMENT
        "LD_PRELOAD=${ZORVAK_ASAN_RUNTIME}" ${ZORVAK_SANITIZER_ENVIRONMENT})
elseif(ZORVAK_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=thread)
    set(ZORVAK_SANITIZER_ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()

# Every GoogleTest case gets the report check too (a death test's child, for
# one, prints a report the parent may take for the expected death).
if(ZORVAK_SANITIZE_ADDRESS OR ZORVAK_SANITIZE_THREAD)
    set(ZORVAK_SANITIZER_GTEST_PROPERTIES FAIL_REGULAR_EXPRESSION "${ZORVAK_SANITIZER_REPORT_REGEX}")
    if(ZORVAK_SANITIZE_THREAD)
        list(APPEND ZORVAK_SANITIZER_GTEST_PROPERTIES ENVIRONMENT "${ZORVAK_SANITIZER_ENVIRONMENT}")
    endif()
    function(gtest_discover_tests)
        _gtest_discover_tests(${ARGV} PROPERTIES ${ZORVAK_SANITIZER_GTEST_PROPERTIES})
    endfunction()
endif()

# Applies the sanitizer settings to tests registered with add_test.
# zorvak_sanitized_tests(JVM|PROCESS <test names>)
function(zorvak_sanitized_tests kind)
    if(NOT (ZORVAK_SANITIZE_ADDRESS OR ZORVAK_SANITIZE_THREAD))
        return()
    endif()
    if(kind STREQUAL "JVM")
        set(env ${ZORVAK_SANITIZER_JVM_ENVIRONMENT})
    else()
        set(env ${ZORVAK_SANITIZER_ENVIRONMENT})
    endif()
    foreach(t IN LISTS ARGN)
        get_test_property(${t} FAIL_REGULAR_EXPRESSION fail)
        if(fail)
            set(fail "${fail}|${ZORVAK_SANITIZER_REPORT_REGEX}")
        else()
            set(fail "${ZORVAK_SANITIZER_REPORT_REGEX}")
        endif()
        set_tests_properties(${t} PROPERTIES FAIL_REGULAR_EXPRESSION "${fail}")
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT ${env})
    endforeach()
endfunction()
