# The sources of the oracle library (GMP only, no GoogleTest), relative to the project's top
# directory: built by tests/CMakeLists.txt for the test suites, and once more by fuzz/ with the
# fuzz targets' instrumentation. Its public headers are included as "oracle/NAME.h" with
# tests/common on the include path.
set(CJD_TEST_ORACLE_SOURCES
  tests/common/oracle/exact.cpp
  tests/common/oracle/records.cpp
  tests/common/oracle/serial_sum.cpp
  tests/common/oracle/generator.cpp
  tests/common/oracle/text_io.cpp
  tests/common/oracle/typed_input.cpp
  tests/common/oracle/demo.cpp
  tests/common/oracle/pair_product.cpp
  tests/common/oracle/rounding.cpp
)
