# What the Windows cross build needs besides the compiler: the header-only
# libraries of the host, GoogleTest built from its sources, the compiler's
# runtime DLLs beside the programs, and Wine to run the tests.
if(NOT WIN32)
  return()
endif()

# The DLLs carry the libraries' own names (RykDebugDialog.dll, RykDebugDialog.dll.a).
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

# Windows 10 and later: the oldest the Win32 calls here (and Boost.Asio's) are meant for.
add_compile_definitions(_WIN32_WINNT=0x0A00 NOMINMAX)

# Programs and DLLs in one folder, as Windows finds a program's DLLs there.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# The C++ runtime is shared by every DLL and program, so a std::string or an
# exception may cross between them; it is installed beside them.
set(RYKDBG_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path "${path}" REALPATH)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler's runtime ${dll} was not found")
  endif()
  list(APPEND RYKDBG_RUNTIME_DLLS ${path})
endforeach()
file(COPY ${RYKDBG_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
install(FILES ${RYKDBG_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})

# Header-only libraries from the host, each through a folder of its own: the
# host's /usr/include as a whole would put Linux C headers before the cross ones.
set(host_headers ${PROJECT_BINARY_DIR}/host-headers)
function(rykdbg_host_headers package targets version)
  set(folder ${host_headers}/${package})
  file(MAKE_DIRECTORY ${folder})
  foreach(entry ${ARGN})
    if(NOT EXISTS /usr/include/${entry})
      message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/deps.sh")
    endif()
    file(CREATE_LINK /usr/include/${entry} ${folder}/${entry} SYMBOLIC)
  endforeach()
  string(TOLOWER ${package} lower)
  set(config "")
  foreach(target ${targets})
    string(APPEND config "if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${folder})
endif()
")
  endforeach()
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config.cmake "${config}set(${package}_FOUND TRUE)\n")
  write_basic_package_version_file(${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config-version.cmake
    VERSION ${version} COMPATIBILITY AnyNewerVersion)
endfunction()

include(CMakePackageConfigHelpers)
file(STRINGS /usr/include/boost/version.hpp boost_version REGEX "define BOOST_VERSION ")
string(REGEX REPLACE ".* ([0-9]+)$" "\\1" boost_version "${boost_version}")
math(EXPR boost_major "${boost_version} / 100000")
math(EXPR boost_minor "${boost_version} / 100 % 1000")
rykdbg_host_headers(Boost "Boost::headers;Boost::boost" ${boost_major}.${boost_minor} boost)
rykdbg_host_headers(nlohmann_json nlohmann_json::nlohmann_json 3.11 nlohmann)
rykdbg_host_headers(CLI11 CLI11::CLI11 2.1 CLI)

# GoogleTest from Debian's source package, built with the project.
if(RYKDBG_BUILD_TESTS)
  set(RYKDBG_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${RYKDBG_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${RYKDBG_GOOGLETEST_SOURCE}: run scripts/deps.sh --windows")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${RYKDBG_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")
endif()

# Tests and test discovery run the programs under Wine.
find_program(RYKDBG_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(RYKDBG_WINE NAMES wine64 wine)
find_program(RYKDBG_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
if(RYKDBG_WINE AND RYKDBG_WINESERVER)
  set(RYKDBG_WINEPREFIX ${PROJECT_BINARY_DIR}/wine)
  # WINEPATH holds Windows paths: Wine shows the root as drive Z:.
  string(REPLACE "/" "\\\\" RYKDBG_WINEPATH "Z:${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
elseif(RYKDBG_BUILD_TESTS)
  message(WARNING "No wine64: the Windows tests cannot run here (scripts/deps.sh --windows installs it)")
endif()
