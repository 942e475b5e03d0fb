# Shared build rules for the suite's libraries, programs and tests.

set(TQLV_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Log lines keep their file, line and function in release builds too.
add_compile_definitions(QT_MESSAGELOGCONTEXT)

# Qt modules every Qt target links, so that one precompiled header fits all.
set(TQLV_QT_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Xml Qt5::Network Qt5::Concurrent)

# Tests that name a RESOURCE_LOCK run in network, PID and mount namespaces of their
# own (cmake/run-isolated.sh), side by side, when the tests run as root; otherwise
# the lock keeps them apart.
execute_process(COMMAND id -u OUTPUT_VARIABLE _tqlv_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(TQLV_UNSHARE unshare)
if(_tqlv_uid STREQUAL "0" AND TQLV_UNSHARE)
    set(_tqlv_can_isolate ON)
else()
    set(_tqlv_can_isolate OFF)
endif()
option(TQLV_ISOLATE_TESTS "Run tests that share a resource in namespaces of their own" ${_tqlv_can_isolate})

# Two small precompiled headers: the classes most sources use, and the same
# with QtTest for the tests. Whole-module headers would make each one hundreds
# of megabytes that every source loads. TQLV_PCH=OFF builds without them, which
# shows any header that does not include what it uses.
set(TQLV_PCH_HEADERS
    <algorithm> <atomic> <cstdint> <cstring> <functional> <memory> <mutex> <vector>
    <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QDir> <QtCore/QFile>
    <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QString>
    <QtCore/QStringList> <QtCore/QThread> <QtCore/QTimer> <QtCore/QVariant> <QtCore/QVector>
    <QtGui/QImage> <QtWidgets/QWidget>
)
if(TQLV_PCH)
    add_library(tqlv_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
    target_link_libraries(tqlv_pch PUBLIC ${TQLV_QT_LIBS})
    target_compile_options(tqlv_pch PRIVATE ${TQLV_WARNINGS})
    target_precompile_headers(tqlv_pch PRIVATE ${TQLV_PCH_HEADERS})

    add_library(tqlv_pch_test STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
    target_link_libraries(tqlv_pch_test PUBLIC ${TQLV_QT_LIBS} Qt5::Test)
    target_compile_options(tqlv_pch_test PRIVATE ${TQLV_WARNINGS})
    target_precompile_headers(tqlv_pch_test PRIVATE ${TQLV_PCH_HEADERS} <QtTest/QTest> <QtTest/QSignalSpy>)
endif()

# Fails the configure on a layer that the tree does not build, instead of
# leaving it to the linker (or dropping it). Checked once every folder is in
# (tqlv_check_links, at the end of the top level), so that a test of a lower
# folder may link what a later folder builds (testsupport/).
function(_tqlv_check_libs owner)
    foreach(lib IN LISTS ARGN)
        if(NOT lib MATCHES "::|^-|/")
            set_property(GLOBAL APPEND PROPERTY TQLV_LINKS "${owner}>${lib}")
        endif()
    endforeach()
endfunction()

function(tqlv_check_links)
    get_property(links GLOBAL PROPERTY TQLV_LINKS)
    foreach(link IN LISTS links)
        string(REPLACE ">" ";" pair "${link}")
        list(GET pair 0 owner)
        list(GET pair 1 lib)
        if(NOT TARGET ${lib})
            message(FATAL_ERROR "${owner} links ${lib}, which this tree does not build "
                                "(missing folder, or left out by TQLV_ONLY)")
        endif()
    endforeach()
endfunction()

# A folder's own files see all its headers; other folders see only the headers it
# lists, without the private ones (*_p.h): those are mirrored into a folder of the
# build tree, which is what the library hands on.
function(_tqlv_public_headers name)
    set(mirror ${CMAKE_CURRENT_BINARY_DIR}/${name}_include)
    file(REMOVE_RECURSE ${mirror})
    file(MAKE_DIRECTORY ${mirror})
    foreach(src IN LISTS ARGN)
        if(src MATCHES "\\.h$" AND NOT src MATCHES "_p\\.h$")
            get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${abs})
            if(NOT rel MATCHES "^\\.\\.")
                get_filename_component(rel_dir ${rel} DIRECTORY)
                file(MAKE_DIRECTORY ${mirror}/${rel_dir})
                file(CREATE_LINK ${abs} ${mirror}/${rel} SYMBOLIC)
            endif()
        endif()
    endforeach()
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} INTERFACE ${mirror})
endfunction()

# Every source and header of a library's folder is in its list, so that a file added
# or removed shows in the folder's CMakeLists (and a file merged in from another branch
# is not left out of the build unnoticed).
function(_tqlv_check_listed name)
    set(listed)
    foreach(src IN LISTS ARGN)
        get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND listed ${abs})
    endforeach()
    file(GLOB present ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(f IN LISTS present)
        if(NOT f IN_LIST listed)
            get_directory_property(unlisted TQLV_UNLISTED)
            list(APPEND unlisted ${f})
            set_directory_properties(PROPERTIES TQLV_UNLISTED "${unlisted}")
        endif()
    endforeach()
    cmake_language(DEFER CALL _tqlv_report_unlisted)
endfunction()

# At the end of the folder: what no library, program, test or journey of it lists.
function(_tqlv_report_unlisted)
    get_directory_property(unlisted TQLV_UNLISTED)
    get_property(used GLOBAL PROPERTY TQLV_USED_SOURCES)
    file(GLOB tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/journey_*.cpp)
    foreach(f IN LISTS unlisted tests)
        if(NOT f IN_LIST used)
            message(FATAL_ERROR "${f} is in no list of ${CMAKE_CURRENT_LIST_FILE}")
        endif()
    endforeach()
    set_directory_properties(PROPERTIES TQLV_UNLISTED "")
endfunction()

function(_tqlv_note_sources)
    foreach(src IN LISTS ARGN)
        get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        set_property(GLOBAL APPEND PROPERTY TQLV_USED_SOURCES ${abs})
    endforeach()
endfunction()

# pch: tqlv_pch for production code, tqlv_pch_test for tests.
function(_tqlv_qt_setup target pch)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
    target_compile_options(${target} PRIVATE ${TQLV_WARNINGS})
    if(TQLV_PCH)
        target_precompile_headers(${target} REUSE_FROM ${pch})
        # Sources are known at the end of the folder (a test group gains them test by test).
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _tqlv_mocs_pch [[${target}]])")
    endif()
endfunction()

# A target none of whose headers moc reads gets an empty mocs_compilation.cpp, which
# would still load the precompiled header (seconds for nothing). The headers moc reads:
# those listed, and those named after a listed source.
function(_tqlv_mocs_pch target)
    get_target_property(sources ${target} SOURCES)
    set(headers)
    foreach(src IN LISTS sources)
        get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        if(abs MATCHES "\\.h$")
            list(APPEND headers ${abs})
        elseif(abs MATCHES "^(.*)\\.cpp$")
            list(APPEND headers ${CMAKE_MATCH_1}.h ${CMAKE_MATCH_1}_p.h)
        endif()
    endforeach()
    foreach(header IN LISTS headers)
        if(EXISTS ${header})
            file(STRINGS ${header} moc_macros REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
            if(moc_macros)
                return()
            endif()
        endif()
    endforeach()
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                 PROPERTY SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tqlv_add_library(<name> [QT] SOURCES ... [LIBS ...])
# A static library of one folder; QT links the Qt modules and reuses the PCH.
function(tqlv_add_library name)
    cmake_parse_arguments(A "QT" "" "SOURCES;LIBS" ${ARGN})
    _tqlv_check_libs(${name} ${A_LIBS})
    add_library(${name} STATIC ${A_SOURCES})
    _tqlv_check_listed(${name} ${A_SOURCES})
    _tqlv_public_headers(${name} ${A_SOURCES})
    if(A_QT)
        target_link_libraries(${name} PUBLIC ${TQLV_QT_LIBS})
        _tqlv_qt_setup(${name} tqlv_pch)
    else()
        target_compile_options(${name} PRIVATE ${TQLV_WARNINGS})
    endif()
    if(A_LIBS)
        target_link_libraries(${name} PUBLIC ${A_LIBS})
    endif()
endfunction()

# tqlv_add_header_library(<name> SOURCES <headers...> [LIBS ...])
# A folder of headers only (test set-ups written inline): an interface library that
# hands on its folder and what it links.
function(tqlv_add_header_library name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    _tqlv_check_libs(${name} ${A_LIBS})
    add_library(${name} INTERFACE)
    _tqlv_check_listed(${name} ${A_SOURCES})
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    if(A_LIBS)
        target_link_libraries(${name} INTERFACE ${A_LIBS})
    endif()
endfunction()

# tqlv_add_program(<name> [QT] SOURCES ... [LIBS ...])
function(tqlv_add_program name)
    cmake_parse_arguments(A "QT" "" "SOURCES;LIBS" ${ARGN})
    _tqlv_check_libs(${name} ${A_LIBS})
    add_executable(${name} ${A_SOURCES})
    _tqlv_note_sources(${A_SOURCES})
    if(A_QT)
        target_link_libraries(${name} PRIVATE ${TQLV_QT_LIBS})
        _tqlv_qt_setup(${name} tqlv_pch)
    else()
        target_compile_options(${name} PRIVATE ${TQLV_WARNINGS})
    endif()
    if(A_LIBS)
        target_link_libraries(${name} PRIVATE ${A_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY TQLV_PROGRAMS ${name})
endfunction()

# The build settings every test program shares: its folder's private headers, the
# QtTest PCH and testsupport/.
function(_tqlv_test_target target)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${TQLV_QT_LIBS} Qt5::Test)
    # A folder's tests see its private headers too.
    set(own_dir ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(dir_name ${own_dir} NAME)
    if(dir_name STREQUAL "tests")
        get_filename_component(own_dir ${own_dir} DIRECTORY)
    endif()
    target_include_directories(${target} PRIVATE ${own_dir})
    _tqlv_qt_setup(${target} tqlv_pch_test)
    # The shared test set-ups (testsupport/) serve every folder built after it.
    if(TARGET tqlv_testsupport)
        target_link_libraries(${target} PRIVATE tqlv_testsupport)
    endif()
endfunction()

# A program holding several tests of one folder: each test's main() is renamed to
# an entry of its own, and a generated main() runs the entry its first argument
# names. One program links, and runs moc over the shared headers, once instead of
# once per test.
function(_tqlv_test_group program)
    if(TARGET ${program})
        get_target_property(group_dir ${program} SOURCE_DIR)
        if(NOT group_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
            message(FATAL_ERROR "test program ${program} belongs to ${group_dir}")
        endif()
        return()
    endif()
    set(dispatcher ${CMAKE_CURRENT_BINARY_DIR}/${program}_main.cpp)
    add_executable(${program} ${dispatcher})
    # It uses no Qt: loading the precompiled Qt headers would cost it more than it compiles.
    set_property(SOURCE ${dispatcher} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    _tqlv_test_target(${program})
    # The entries are known once the folder has listed all its tests.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _tqlv_write_test_main [[${program}]] [[${dispatcher}]])")
endfunction()

function(_tqlv_write_test_main program dispatcher)
    get_target_property(entries ${program} TQLV_TEST_ENTRIES)
    set(declarations "")
    set(table "")
    foreach(entry IN LISTS entries)
        string(APPEND declarations "int tqlvEntry_${entry}(int argc, char** argv);\n")
        string(APPEND table "    {\"${entry}\", tqlvEntry_${entry}},\n")
    endforeach()
    file(READ ${TQLV_TEST_MAIN_TEMPLATE} text)
    # Rewritten only when the list changes, so a reconfigure rebuilds nothing.
    file(CONFIGURE OUTPUT ${dispatcher} CONTENT "${text}" @ONLY)
endfunction()
set(TQLV_TEST_MAIN_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/TestProgramMain.cpp.in)

# Renames a grouped test's main() to its entry. GCC refuses a precompiled header
# once main is defined on the command line (QtTest's headers name it), so the
# definition comes from a header forced in after the precompiled one. These sources
# name the precompiled header themselves: CMake puts its own after their options.
function(_tqlv_rename_main src name)
    set(rename ${CMAKE_CURRENT_BINARY_DIR}/${name}_entry.h)
    file(CONFIGURE OUTPUT ${rename} CONTENT "#define main tqlvEntry_${name}\n")
    set_property(SOURCE ${src} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    if(TQLV_PCH)
        set(pch ${CMAKE_BINARY_DIR}/CMakeFiles/tqlv_pch_test.dir/cmake_pch.hxx)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -Winvalid-pch -include ${pch})
        set_property(SOURCE ${src} APPEND PROPERTY OBJECT_DEPENDS ${pch}.gch)
    endif()
    set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -include ${rename})
endfunction()

# tqlv_add_test(<name> SOURCES ... [LIBS ...] [GROUP program] [TIMEOUT s] [LABELS ...]
#               [RESOURCE_LOCK ...] [GTEST])
# A QtTest or GoogleTest program registered with CTest, run headless. With GROUP the
# test is an entry of that program of its folder (see _tqlv_test_group): a build step
# the test needs (add_dependencies) goes on the program, a definition of its own on
# its source (set_property(SOURCE ...)).
function(tqlv_add_test name)
    cmake_parse_arguments(A "GTEST" "TIMEOUT;GROUP" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
    _tqlv_check_libs(${name} ${A_LIBS})
    _tqlv_note_sources(${A_SOURCES})
    if(A_GROUP)
        if(A_GTEST)
            message(FATAL_ERROR "${name}: a GoogleTest program has main() of its own and joins no group")
        endif()
        _tqlv_test_group(${A_GROUP})
        set(target ${A_GROUP})
        target_sources(${target} PRIVATE ${A_SOURCES})
        get_target_property(claimed ${target} TQLV_TEST_SOURCES)
        foreach(src IN LISTS A_SOURCES)
            if(src MATCHES "\\.cpp$")
                get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
                if(abs IN_LIST claimed)
                    message(FATAL_ERROR "${name}: ${src} is already a source of another test of ${target}")
                endif()
                set_property(TARGET ${target} APPEND PROPERTY TQLV_TEST_SOURCES ${abs})
                _tqlv_rename_main(${src} ${name})
            endif()
        endforeach()
        set_property(TARGET ${target} APPEND PROPERTY TQLV_TEST_ENTRIES ${name})
        set(entry ${name})
    else()
        set(target ${name})
        add_executable(${target} ${A_SOURCES})
        _tqlv_test_target(${target})
        set(entry)
    endif()
    # A lock names what the test shares with others (a fixed port, programs that end
    # their namesakes, X displays); in namespaces of its own it shares none of them.
    set(isolated OFF)
    if(A_RESOURCE_LOCK AND TQLV_ISOLATE_TESTS)
        set(isolated ON)
        add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh $<TARGET_FILE:${target}> ${entry})
    else()
        add_test(NAME ${name} COMMAND ${target} ${entry})
    endif()
    target_link_libraries(${target} PRIVATE ${A_LIBS})
    if(A_GTEST)
        find_package(GTest REQUIRED)
        target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    # The camera layer sends its log records to the log service's port; tests
    # point them at the discard port so a log service test sees only its own.
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TQLV_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TQLV_SOURCE_DIR=${CMAKE_SOURCE_DIR};TQLV_LOG_PORT=9")
    if(TQLV_TSAN)
        # GSlice hands memory between threads under locks ThreadSanitizer cannot see.
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
            "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp" "G_SLICE=always-malloc")
    endif()
    if(A_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
    endif()
    if(A_RESOURCE_LOCK AND NOT isolated)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${A_RESOURCE_LOCK}")
    endif()
endfunction()

# tqlv_add_translations(<target> <ts files...>)
# Builds .qm files into bin/Translation at build time.
function(tqlv_add_translations target)
    set_source_files_properties(${ARGN} PROPERTIES OUTPUT_LOCATION ${TQLV_TRANSLATION_DIR})
    qt5_add_translation(qm_files ${ARGN})
    add_custom_target(${target}_qm ALL DEPENDS ${qm_files})
    add_dependencies(${target} ${target}_qm)
endfunction()
