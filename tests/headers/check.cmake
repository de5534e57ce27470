# Compiles the public headers (<cjd/NAME.h> in INCLUDE_DIR) with the compiler CXX, syntax only,
# and checks one rule of theirs, chosen by CHECK:
#   Alone        each header compiles on its own under -std=c++17, without a warning;
#   NoMacros     no_macros.cpp compiles (MAX, MIN and the library's own macro names stay free
#                after <cjd/decimal.h> and <cjd/convert.h>), and the preprocessed headers define
#                no macro but their include guards, besides MAX and MIN of <cjd/cjd.h>
#                (<cjd/version.h> is left out: its macros are what it is for);
#   PlainAlone   plain_alone.cpp, which includes <cjd/plain.h> only and uses each of its forms;
#   BeforeCxx17  under -std=c++14 and -std=c++11 each header stops with exactly one error, which
#                names C++17, and no warning.
# Run as: cmake -DCHECK=... -DCXX=... -DINCLUDE_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -P check.cmake
cmake_minimum_required(VERSION 3.20)

foreach(var CHECK CXX INCLUDE_DIR SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check.cmake: ${var} is not set")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})

set(warnings -Wall -Wextra -Wpedantic)
file(GLOB headers RELATIVE ${INCLUDE_DIR}/cjd ${INCLUDE_DIR}/cjd/*.h)
list(SORT headers)
if(NOT headers)
  message(FATAL_ERROR "no public header in ${INCLUDE_DIR}/cjd")
endif()

# Compiles source with the given flags; sets out (the compiler's messages) and rc in the caller.
function(compile source)
  execute_process(COMMAND ${CXX} -fsyntax-only -fdiagnostics-color=never ${ARGN} -I${INCLUDE_DIR}
                          ${source}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(out "${output}" PARENT_SCOPE)
  set(rc "${result}" PARENT_SCOPE)
endfunction()

# Compiles source under C++17 and fails on any error or warning.
function(expect_clean source)
  compile(${source} -std=c++17 ${warnings} -Werror)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${source} does not compile cleanly under C++17:\n${out}")
  endif()
endfunction()

if(CHECK STREQUAL "Alone")
  foreach(header ${headers})
    set(source ${WORK_DIR}/${header}.cpp)
    file(WRITE ${source} "#include <cjd/${header}>\n")
    expect_clean(${source})
  endforeach()

elseif(CHECK STREQUAL "NoMacros")
  expect_clean(${SOURCE_DIR}/no_macros.cpp)

  # Every macro defined while the headers are read, with the file that defines it: -dD keeps the
  # definitions in the output, and the line markers name the file each stretch comes from.
  set(source ${WORK_DIR}/all_headers.cpp)
  set(text "")
  foreach(header ${headers})
    if(NOT header STREQUAL "version.h")
      string(APPEND text "#include <cjd/${header}>\n")
    endif()
  endforeach()
  file(WRITE ${source} "${text}")
  compile(${source} -std=c++17 -E -dD -o ${WORK_DIR}/all_headers.ii)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the headers do not preprocess:\n${out}")
  endif()
  file(STRINGS ${WORK_DIR}/all_headers.ii lines REGEX "^(# [0-9]+ \"|#define )")
  set(file "")
  set(guards 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^# [0-9]+ \"([^\"]*)\"")
      set(file "${CMAKE_MATCH_1}")
    elseif(file MATCHES "/cjd/[a-z_]+\\.h$" AND line MATCHES "^#define ([A-Za-z0-9_]+)(.*)$")
      set(name "${CMAKE_MATCH_1}")
      string(STRIP "${CMAKE_MATCH_2}" rest)
      if(name MATCHES "^CJD_[A-Z_]+_H$" AND rest STREQUAL "")
        math(EXPR guards "${guards} + 1")
      elseif(NOT (file MATCHES "/cjd/cjd\\.h$" AND name MATCHES "^(MAX|MIN)$"))
        message(FATAL_ERROR "${file} defines the macro ${name}: ${line}")
      endif()
    endif()
  endforeach()
  # One guard a header: the scan saw every header it was given (<cjd/version.h>, made in the build
  # folder, is not among them).
  set(scanned ${headers})
  list(REMOVE_ITEM scanned version.h)
  list(LENGTH scanned want)
  if(NOT guards EQUAL want)
    message(FATAL_ERROR "found ${guards} include guards among ${want} headers")
  endif()

elseif(CHECK STREQUAL "PlainAlone")
  expect_clean(${SOURCE_DIR}/plain_alone.cpp)

elseif(CHECK STREQUAL "BeforeCxx17")
  foreach(standard c++14 c++11)
    foreach(header ${headers})
      if(header STREQUAL "version.h")
        continue()  # macros only: nothing in it needs C++17
      endif()
      set(source ${WORK_DIR}/${header}.cpp)
      file(WRITE ${source} "#include <cjd/${header}>\n")
      compile(${source} -std=${standard} ${warnings})
      string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${out}")
      list(LENGTH errors count)
      if(rc EQUAL 0 OR NOT count EQUAL 1 OR NOT errors MATCHES "C\\+\\+17" OR out MATCHES "warning:")
        message(FATAL_ERROR
                "<cjd/${header}> under -std=${standard}: expected one error naming C++17, got:\n${out}")
      endif()
    endforeach()
  endforeach()

else()
  message(FATAL_ERROR "check.cmake: unknown CHECK ${CHECK}")
endif()
