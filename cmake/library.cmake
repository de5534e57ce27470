# The library and its variants, made by one function so that every build of the sources (the
# installed library, the one the tests of out-of-contract records link, the fuzzers' instrumented
# one) has the same include folders, language level, visibility and warnings.
#
#   cjd_library(<name> [STATIC] [CONTRACTS] [COMPILE_OPTIONS <option>...])
#
# makes the library <name> from CJD_LIBRARY_SOURCES, and beside it <name>-internal, an interface
# target for the project's own tests, fuzzers and benchmarks: it links <name>, adds the source
# root (the internal headers kernel/..., number/...) and carries the definitions the library was
# compiled with (CJD_CHECK_CONTRACTS, CJD_WITHOUT_INT128). Inline kernel code compiled into a test
# then reads the same switches as the library, so no test copies them by hand. Only <name> reaches
# users: it exports the include folder include/ (and the build's folder for <cjd/version.h>), the
# C++17 requirement and no compiler option.

# Warnings for one target, never for its users; -Werror only with CJD_WERROR.
function(cjd_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                             $<$<BOOL:${CJD_WERROR}>:-Werror>)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${CJD_WERROR}>:/WX>)
  endif()
endfunction()

function(cjd_library name)
  cmake_parse_arguments(arg "STATIC;CONTRACTS" "" "COMPILE_OPTIONS" ${ARGN})
  set(kind "")
  if(arg_STATIC)
    set(kind STATIC)
  endif()
  set(definitions "")
  if(arg_CONTRACTS)
    list(APPEND definitions CJD_CHECK_CONTRACTS)
  endif()
  if(CJD_WITHOUT_INT128)
    list(APPEND definitions CJD_WITHOUT_INT128)
  endif()

  list(TRANSFORM CJD_LIBRARY_SOURCES PREPEND ${CJD_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  add_library(${name} ${kind} ${sources})
  target_compile_features(${name} PUBLIC cxx_std_17)
  # Hidden unless a public header declares it: a shared library exports the public interface and
  # nothing of the kernels or the helpers, which stay free to change within a major version. The
  # public headers mark their declarations default-visible themselves.
  set_target_properties(${name} PROPERTIES CXX_EXTENSIONS OFF CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${CJD_SOURCE_DIR}/include>
           $<BUILD_INTERFACE:${CJD_BUILD_INCLUDE_DIR}>
           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${CJD_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${definitions})
  target_compile_options(${name} PRIVATE ${arg_COMPILE_OPTIONS})
  cjd_warnings(${name})

  add_library(${name}-internal INTERFACE)
  target_link_libraries(${name}-internal INTERFACE ${name})
  target_include_directories(${name}-internal INTERFACE ${CJD_SOURCE_DIR})
  target_compile_definitions(${name}-internal INTERFACE ${definitions})
endfunction()
