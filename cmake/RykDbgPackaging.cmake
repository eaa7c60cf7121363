# Install rules: headers, the libraries, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

set(RYKDBG_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/RykDebugDialog)

install(TARGETS RykDebugDialog Portability RykHwDb KivJtag
  EXPORT RykDebugDialogTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/RykDebugDialog
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/RykDebugDialog/Version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/RykDebugDialog)
foreach(platform_dir port/include/Port hwdb/include/RykHwDb kivjtag/include/KivJtag)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${platform_dir}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT RykDebugDialogTargets
  NAMESPACE RykDebugDialog::
  DESTINATION ${RYKDBG_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/RykDebugDialogConfig.cmake.in
  ${PROJECT_BINARY_DIR}/RykDebugDialogConfig.cmake
  INSTALL_DESTINATION ${RYKDBG_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/RykDebugDialogConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/RykDebugDialogConfig.cmake
  ${PROJECT_BINARY_DIR}/RykDebugDialogConfigVersion.cmake
  DESTINATION ${RYKDBG_CMAKE_DIR})

# The .pc file names its prefix relative to its own place, so the package
# works wherever it is installed (cmake --install --prefix included).
file(RELATIVE_PATH RYKDBG_PC_RELATIVE_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" RYKDBG_PC_RELATIVE_PREFIX "${RYKDBG_PC_RELATIVE_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/RykDebugDialog.pc.in
  ${PROJECT_BINARY_DIR}/RykDebugDialog.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/RykDebugDialog.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
