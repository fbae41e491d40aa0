# The standard library headers nearly every source includes, and Qt Widgets for the targets that
# build on Qt, are parsed once per build into a precompiled header that the library targets
# reuse, instead of once per source file. GCC only: other compilers (the fuzz preset's clang)
# check the reused header against every source's own definitions and refuse it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TOVALIN_PRECOMPILED_HEADERS_DEFAULT ON)
else()
  set(TOVALIN_PRECOMPILED_HEADERS_DEFAULT OFF)
endif()
option(TOVALIN_PRECOMPILED_HEADERS "Build with precompiled headers shared across targets"
  ${TOVALIN_PRECOMPILED_HEADERS_DEFAULT})

set(TOVALIN_STD_PRECOMPILED_HEADERS <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional>
  <set> <string> <string_view> <utility> <vector>)
set(TOVALIN_PRECOMPILED_HEADER_ANCHOR ${CMAKE_BINARY_DIR}/PrecompiledHeaderAnchor.cpp)
file(CONFIGURE OUTPUT ${TOVALIN_PRECOMPILED_HEADER_ANCHOR} CONTENT "")

# tovalin_precompiled_header(<name> HEADERS <headers...> LINKS <targets...>): a target that only
# builds a precompiled header, with the flags, include folders and definitions of LINKS, for
# targets with those same flags to reuse.
function(tovalin_precompiled_header name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINKS")
  add_library(${name} OBJECT ${TOVALIN_PRECOMPILED_HEADER_ANCHOR})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

# tovalin_reuse_precompiled_header(<donor> <targets...>)
function(tovalin_reuse_precompiled_header donor)
  if(NOT TOVALIN_PRECOMPILED_HEADERS)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endforeach()
endfunction()
