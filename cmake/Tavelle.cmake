# Build helpers shared by every folder.

set(TAVELLE_PCH_HEADERS <QtCore/QtCore>)
set(TAVELLE_PCH_UI_HEADERS <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

# tavelle_library(NAME [UI] SOURCES ... DEPS ... [PCH headers...])
# A static library whose folder is its public include directory. Precompiled Qt headers
# by default; PCH names others (a library without Qt gives its own).
function(tavelle_library name)
  cmake_parse_arguments(ARG "UI" "" "SOURCES;DEPS;PCH" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  elseif(ARG_UI)
    target_precompile_headers(${name} PRIVATE ${TAVELLE_PCH_UI_HEADERS})
  else()
    target_precompile_headers(${name} PRIVATE ${TAVELLE_PCH_HEADERS})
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
# One QtTest executable per tst_*.cpp file of tests/<dir>, each run by CTest offscreen.
# Each test gives itself a fresh program folder and registry (see tests/support).
# Called from tests/CMakeLists.txt only: Qt's test macros name the defining folder,
# and one folder lets every test share one precompiled header.
function(tavelle_tests)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS;ENV;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/tst_*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    if(name IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    tavelle_test(${name} SOURCES ${src} LIBS ${ARG_LIBS} ENV ${ARG_ENV})
  endforeach()
endfunction()

# tavelle_test(NAME SOURCES ... LIBS ... [ENV ...] [TIMEOUT n])
function(tavelle_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tavelle_testsupport ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests)
  target_precompile_headers(${name} REUSE_FROM tavelle_testpch)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVELLE_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TAVELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}")
endfunction()
