# Java side of the build: the classes that declare the natives (compiled with
# javac -h, which also writes the JNI headers), the JUnit 5 tests, and one
# CTest entry per test class, run in a real JVM under -Xcheck:jni.
#
# Each folder registers its own files:
#   zorvak_java_sources(<files relative to java/src>)
#   zorvak_java_tests(<test classes> FILES <files relative to java/tests>
#                     [LIBRARIES <targets the tests load>] [TIMEOUT s])

set(ZORVAK_JAVA_SRC_DIR ${PROJECT_SOURCE_DIR}/java/src)
set(ZORVAK_JAVA_TEST_DIR ${PROJECT_SOURCE_DIR}/java/tests)
set(ZORVAK_JAVA_CLASSES ${CMAKE_BINARY_DIR}/java/classes)
set(ZORVAK_JAVA_TEST_CLASSES ${CMAKE_BINARY_DIR}/java/test-classes)
set(ZORVAK_JNI_HEADER_DIR ${CMAKE_BINARY_DIR}/jni-headers)
set(ZORVAK_JUNIT_JAR /usr/share/java/junit-platform-console-standalone.jar)
get_filename_component(ZORVAK_JDK_BIN ${Java_JAVAC_EXECUTABLE} DIRECTORY)
set(ZORVAK_JAVA ${ZORVAK_JDK_BIN}/java)
file(MAKE_DIRECTORY ${ZORVAK_JNI_HEADER_DIR})

set_property(GLOBAL PROPERTY ZORVAK_JAVA_SOURCES "")
set_property(GLOBAL PROPERTY ZORVAK_JAVA_TEST_SOURCES "")
set_property(GLOBAL PROPERTY ZORVAK_JAVA_TEST_CLASSES "")

function(zorvak_java_sources)
    foreach(f IN LISTS ARGN)
        set_property(GLOBAL APPEND PROPERTY ZORVAK_JAVA_SOURCES ${ZORVAK_JAVA_SRC_DIR}/${f})
    endforeach()
endfunction()

function(zorvak_java_tests)
    cmake_parse_arguments(ARG "" "TIMEOUT" "FILES;LIBRARIES" ${ARGN})
    foreach(f IN LISTS ARG_FILES)
        set_property(GLOBAL APPEND PROPERTY ZORVAK_JAVA_TEST_SOURCES ${ZORVAK_JAVA_TEST_DIR}/${f})
    endforeach()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    foreach(cls IN LISTS ARG_UNPARSED_ARGUMENTS)
        set_property(GLOBAL APPEND PROPERTY ZORVAK_JAVA_TEST_CLASSES "${cls}|${ARG_TIMEOUT}|${ARG_LIBRARIES}")
    endforeach()
endfunction()

# The command line of a JVM that sees the built libraries and the test classes.
# Death tests start their child JVMs with the same settings.
set(ZORVAK_JVM_FLAGS -Xcheck:jni -XX:-CreateCoredumpOnCrash -XX:+UseSerialGC
    -Djava.library.path=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}
    -Dzorvak.buildDir=${CMAKE_BINARY_DIR}
    -Dzorvak.sourceDir=${PROJECT_SOURCE_DIR})

function(zorvak_java_finalize)
    get_property(sources GLOBAL PROPERTY ZORVAK_JAVA_SOURCES)
    get_property(tests GLOBAL PROPERTY ZORVAK_JAVA_TEST_SOURCES)
    get_property(classes GLOBAL PROPERTY ZORVAK_JAVA_TEST_CLASSES)

    set(stamp ${CMAKE_BINARY_DIR}/java/classes.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZORVAK_JAVA_CLASSES}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVAK_JAVA_CLASSES}
        COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:-options --release 17
                -d ${ZORVAK_JAVA_CLASSES} -h ${ZORVAK_JNI_HEADER_DIR} ${sources}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${sources}
        COMMENT "javac: native declarations and JNI headers")
    add_custom_target(java_classes DEPENDS ${stamp})

    set(test_stamp ${CMAKE_BINARY_DIR}/java/test-classes.stamp)
    add_custom_command(OUTPUT ${test_stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZORVAK_JAVA_TEST_CLASSES}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVAK_JAVA_TEST_CLASSES}
        COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:-options -nowarn --release 17
                -cp ${ZORVAK_JAVA_CLASSES}:${ZORVAK_JUNIT_JAR}
                -d ${ZORVAK_JAVA_TEST_CLASSES} ${tests}
        COMMAND ${CMAKE_COMMAND} -E touch ${test_stamp}
        DEPENDS ${tests} ${stamp}
        COMMENT "javac: JUnit tests")
    add_custom_target(java_tests ALL DEPENDS ${test_stamp})

    set(cp ${ZORVAK_JAVA_TEST_CLASSES}:${ZORVAK_JAVA_CLASSES}:${ZORVAK_JUNIT_JAR})
    foreach(entry IN LISTS classes)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 cls)
        list(GET parts 1 timeout)
        add_test(NAME java.${cls}
                 COMMAND ${ZORVAK_JAVA} ${ZORVAK_JVM_FLAGS} -Dzorvak.classPath=${cp}
                         -cp ${cp} org.junit.platform.console.ConsoleLauncher
                         --disable-banner --disable-ansi-colors --details=tree
                         --fail-if-no-tests --select-class ${cls})
        # A JNI misuse that -Xcheck:jni reports as a warning fails the test too.
        set_tests_properties(java.${cls} PROPERTIES TIMEOUT ${timeout}
            FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR in native method|JNI warning")
        # In a sanitized build the JVM runs with the sanitizer's runtime.
        zorvak_sanitized_tests(JVM java.${cls})
    endforeach()
endfunction()

# The sample application started by scripts/run.sh.
function(zorvak_java_sample)
    set(stamp ${CMAKE_BINARY_DIR}/java/sample.stamp)
    file(GLOB src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/java/sample/sample/*.java)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/java/sample
        COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:-options -nowarn --release 17
                -cp ${ZORVAK_JAVA_CLASSES}
                -d ${CMAKE_BINARY_DIR}/java/sample ${src}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZORVAK_JAVA_CLASSES} ${CMAKE_BINARY_DIR}/java/sample
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${src} ${CMAKE_BINARY_DIR}/java/classes.stamp)
    add_custom_target(java_sample ALL DEPENDS ${stamp})
endfunction()
