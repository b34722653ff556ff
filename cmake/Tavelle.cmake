# Build helpers shared by every folder.

include(CheckLinkerFlag)

# A fast linker: the test build links a hundred programs. lld first: Debian's mold (1.10)
# can place the read-only-after-relocation segment off its page next to a one-byte
# thread-local block, and the loader then refuses the program ("cannot apply additional
# memory protection after relocation").
foreach(linker lld mold)
  check_linker_flag(CXX -fuse-ld=${linker} TAVELLE_HAS_${linker})
  if(TAVELLE_HAS_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Two precompiled headers, each made once and reused by every target of its kind: the
# Qt headers that most files include, not the module umbrellas, whose hundreds of
# megabytes cost every parallel compiler process more than they save.
set(TAVELLE_PCH_CORE_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QVariant> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QFile> <QtCore/QDir>
  <QtCore/QFileInfo> <QtCore/QObject> <QtCore/QRegularExpression> <QtCore/QDebug>
  <functional> <memory> <optional> <vector>)
set(TAVELLE_PCH_UI_HEADERS ${TAVELLE_PCH_CORE_HEADERS}
  <QtCore/QTimer> <QtCore/QPointer> <QtWidgets/QApplication> <QtWidgets/QWidget>
  <QtWidgets/QDialog> <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QLabel>
  <QtWidgets/QComboBox> <QtWidgets/QCheckBox> <QtWidgets/QBoxLayout>
  <QtWidgets/QGridLayout> <QtGui/QAction>)

add_library(tavelle_pch_core OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(tavelle_pch_core PRIVATE Qt6::Core)
target_precompile_headers(tavelle_pch_core PRIVATE ${TAVELLE_PCH_CORE_HEADERS})
add_library(tavelle_pch_ui OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(tavelle_pch_ui PRIVATE Qt6::Widgets)
target_precompile_headers(tavelle_pch_ui PRIVATE ${TAVELLE_PCH_UI_HEADERS})
# Unity builds: a library's or a test program's files compiled a batch at a time, so that
# the headers they share are parsed once a batch (docs/ARCHITECTURE.md, Build, says what a
# file must respect). Batch sizes measured on the test build (docs/BENCHMARKS.md).
option(TAVELLE_UNITY "Compile the libraries and test programs in unity batches" ON)
set(TAVELLE_LIBRARY_BATCH 16 CACHE STRING "Library files compiled together in one unity batch")
set(TAVELLE_TEST_BATCH 16 CACHE STRING "Test files compiled together in one unity batch")

# tavelle_library(NAME [UI] SOURCES ... DEPS ... [PCH headers...])
# A library whose folder is its public include directory; static, or shared where
# BUILD_SHARED_LIBS says so (the test build, which links every library into a hundred
# programs). Reuses the shared precompiled headers; PCH names others (a library without Qt).
function(tavelle_library name)
  cmake_parse_arguments(ARG "UI" "" "SOURCES;DEPS;PCH" ${ARGN})
  add_library(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    UNITY_BUILD ${TAVELLE_UNITY} UNITY_BUILD_BATCH_SIZE ${TAVELLE_LIBRARY_BATCH})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  elseif(ARG_UI)
    target_precompile_headers(${name} REUSE_FROM tavelle_pch_ui)
  else()
    target_precompile_headers(${name} REUSE_FROM tavelle_pch_core)
  endif()
endfunction()

# tavelle_program(NAME SOURCES ... DEPS ...)
function(tavelle_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# tavelle_tests(FOLDER dir LIBS ... [ENV ...] [EXCLUDE names...])
# One QtTest program for the tst_*.cpp files of tests/<dir> ("tests_<dir>"), built in unity
# batches, and one CTest test for each file, named after it, which runs "tests_<dir> tst_x"
# offscreen in a process of its own. A new file joins by its name alone.
# Each test gives itself a fresh program folder and registry (see tests/support).
# Called from tests/CMakeLists.txt only: Qt's test macros name the defining folder.
function(tavelle_tests)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS;ENV;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/tst_*.cpp)
  set(kept)
  set(names)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    if(NOT name IN_LIST ARG_EXCLUDE)
      list(APPEND kept ${src})
      list(APPEND names ${name})
    endif()
  endforeach()
  set(program tests_${ARG_FOLDER})
  tavelle_test_program(${program} SOURCES ${kept} LIBS ${ARG_LIBS})
  foreach(name IN LISTS names)
    tavelle_add_test(${name} COMMAND ${program} ${name} ENV ${ARG_ENV})
  endforeach()
endfunction()

# tavelle_test(NAME [BROWSER] SOURCES ... LIBS ... [ENV ...] [TIMEOUT n])
# A test with a program of its own (other libraries than its folder's).
# BROWSER: the test starts the browser engine; such tests run one at a time (each starts a
# dozen processes), with the sandbox the program itself chooses.
function(tavelle_test name)
  cmake_parse_arguments(ARG "BROWSER" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  set(browser)
  if(ARG_BROWSER)
    set(browser BROWSER)
  endif()
  tavelle_test_program(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  tavelle_add_test(${name} ${browser} COMMAND ${name} ENV ${ARG_ENV} TIMEOUT ${ARG_TIMEOUT})
endfunction()

# tavelle_test_program(NAME SOURCES ... LIBS ...): a test program with the shared main.
function(tavelle_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tavelle_testsupport ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM tavelle_pch_test)
  # In a unity batch every file is an included one, where GCC takes a test class's member
  # of a file-local type for a header's fault.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  set_target_properties(${name} PROPERTIES
    QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD ${TAVELLE_UNITY}
    UNITY_BUILD_BATCH_SIZE ${TAVELLE_TEST_BATCH})
endfunction()

# tavelle_add_test(NAME [BROWSER] COMMAND program args... [ENV ...] [TIMEOUT n])
function(tavelle_add_test name)
  cmake_parse_arguments(ARG "BROWSER" "TIMEOUT" "COMMAND;ENV" ${ARGN})
  if(ARG_BROWSER)
    # No sandbox switch here: run as root, the program must set it itself.
    list(APPEND ARG_ENV "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu")
  endif()
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVELLE_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TAVELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}")
  if(ARG_BROWSER)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK browser_engine)
  endif()
endfunction()
