# pelmora_folder_library(<name> [LIBS ...])
# A static library of every .cpp in the current source folder.
function(pelmora_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  # The generated form headers, for whoever includes a window's header.
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
  # The folders call each other (the factory knows every message class),
  # so each library links all of them; CMake repeats the cycle as needed.
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} pelmora_libs)
  set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  target_link_libraries(pelmora_libs INTERFACE ${name})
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

# One Qt Test executable per tst_*.cpp of the current folder, registered
# with CTest and run offscreen.
function(pelmora_folder_tests)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(source ${tests})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE Qt5::Test pelmora_libs)
    target_compile_definitions(${name} PRIVATE
      PELMORA_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/data/${folder}"
      PELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
  endforeach()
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

# The shared message harness over the fixtures of tests/data/<folder>/harness.
function(pelmora_message_harness)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" id ${folder})
  set(name tst_${id}_harness)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/support/messageharness.cpp)
  target_link_libraries(${name} PRIVATE Qt5::Test pelmora_libs)
  target_compile_definitions(${name} PRIVATE
    PELMORA_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/data/${folder}/harness")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
endfunction()
