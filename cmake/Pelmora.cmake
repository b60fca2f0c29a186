# pelmora_folder_library(<name> [LIBS ...])
# A static library of every .cpp in the current source folder. LIBS names
# Qt's modules and the libraries of the folders below this one: a folder
# uses nothing above it, and the link says so.
function(pelmora_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  # The generated form headers, for whoever includes a window's header.
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  # Under Ninja the moc/uic step reruns only for the files it scanned last
  # time; when the folder's headers change, drop its stamp so that it scans
  # them all again (a new header may include a new form).
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(header_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers.txt)
  set(old_headers "")
  if(EXISTS ${header_list})
    file(READ ${header_list} old_headers)
  endif()
  if(NOT old_headers STREQUAL "${headers}")
    file(WRITE ${header_list} "${headers}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# pelmora_folder_tests(LIBS ...)
# One Qt Test executable per tst_*.cpp of the current folder, registered
# with CTest and run offscreen; each links LIBS, the library of the folder
# it tests.
function(pelmora_folder_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(source ${tests})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
      PELMORA_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/data/${folder}"
      PELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
  endforeach()
endfunction()

# pelmora_x11_test(<test> <function>...)
# Runs the named functions of the test <test> once more, on an X display of
# their own (Xvfb through xvfb-run, which the set-up installs): the X11
# selection and a drag between windows, which the offscreen platform lacks,
# are there. The screen leaves room for a window beside an editor.
function(pelmora_x11_test test)
  add_test(NAME ${test}_x11
    COMMAND xvfb-run -a -s "-screen 0 2560x1600x24" $<TARGET_FILE:${test}> ${ARGN})
  set_tests_properties(${test}_x11 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LANG=C.UTF-8")
endfunction()

# Labels window tests asan, so that ./test.sh also runs them built with
# AddressSanitizer, LeakSanitizer and UBSan; what Qt's offscreen platform
# keeps until exit is not reported.
function(pelmora_sanitized_windows)
  set_tests_properties(${ARGN} PROPERTIES LABELS asan)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
endfunction()

# Adds every subfolder of the current source folder that has a CMakeLists.txt.
function(pelmora_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# The shared message harness over the fixtures of tests/data/<folder>/harness;
# it reads them through the message reader.
function(pelmora_message_harness)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" id ${folder})
  set(name tst_${id}_harness)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/support/messageharness.cpp)
  target_link_libraries(${name} PRIVATE Qt5::Test pelmora_transport)
  target_compile_definitions(${name} PRIVATE
    PELMORA_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/data/${folder}/harness")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
endfunction()
