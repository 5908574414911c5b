# libFuzzer targets, built by clang in a tree of their own:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZORVAK_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_launch_config
# Every target of such a tree is built with coverage instrumentation,
# AddressSanitizer and UndefinedBehaviorSanitizer; only the fuzzers are meant
# to be built there.
option(ZORVAK_FUZZ "Instrument for libFuzzer and define the fuzz targets (clang)" OFF)

if(ZORVAK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ZORVAK_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    if(ZORVAK_SANITIZE)
        message(FATAL_ERROR "ZORVAK_FUZZ brings its own sanitizers; leave ZORVAK_SANITIZE off")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=address,undefined)
endif()

# zorvak_add_fuzzer(name sources... LIBS targets...)
function(zorvak_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
endfunction()
