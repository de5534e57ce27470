# Install rules: the public headers, the static library and a CMake package, so that another
# project does find_package(cjd REQUIRED) and links cjd::cjd.
#
#   cmake --install <build> --prefix <dir>
#
# The public headers are installed side by side in include/cjd/, the names they include one
# another by (<cjd/cjd.h>, <cjd/plain.h>, <cjd/base.h>, <cjd/char_source.h>); the kernel headers
# stay internal.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The public headers use C++17 (std::is_integral_v, std::enable_if_t): consumers get it with the
# target.
target_compile_features(cjd PUBLIC cxx_std_17)

set(CJD_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/cjd)

install(TARGETS cjd
  EXPORT cjdTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(header ${CJD_PUBLIC_HEADERS})
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cjd)
endforeach()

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
