# Install rules: the public headers, the library (static, or shared with BUILD_SHARED_LIBS=ON), a
# CMake package with its version file and a pkg-config file, so that another project does
# find_package(cjd 1.0 REQUIRED) and links cjd::cjd, or asks pkg-config for cjd.
#
#   cmake --install <build> --prefix <dir>
#
# The public headers are installed side by side in include/cjd/, as they stand in the source tree;
# the internal headers (kernel/, number/, plain/) are not installed.
include(CMakePackageConfigHelpers)

set(CJD_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/cjd)

install(TARGETS cjd
  EXPORT cjdTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(header ${CJD_PUBLIC_HEADERS})
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cjd)
endforeach()
install(FILES ${CJD_BUILD_INCLUDE_DIR}/cjd/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cjd)

# pkg-config: cjd.pc, relocatable (the prefix is found from the file's own place).
file(RELATIVE_PATH CJD_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" CJD_PC_TO_PREFIX "${CJD_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/cjd.pc.in ${PROJECT_BINARY_DIR}/cjd.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cjd.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT cjdTargets
  FILE cjdTargets.cmake
  NAMESPACE cjd::
  DESTINATION ${CJD_INSTALL_CMAKEDIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/cjdConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cjdConfig.cmake
  INSTALL_DESTINATION ${CJD_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cjdConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cjdConfig.cmake ${PROJECT_BINARY_DIR}/cjdConfigVersion.cmake
  DESTINATION ${CJD_INSTALL_CMAKEDIR})
