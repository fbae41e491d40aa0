# Writes OUTPUT, a C++ source that defines StringTable::builtInJson() over the bytes of INPUT
# (the string table's JSON), so the table is part of the program. A missing INPUT gives an
# empty document; the loader then logs that every text reads as its key.
if(EXISTS "${INPUT}")
  file(READ "${INPUT}" json)
else()
  set(json "")
endif()

set(delimiter "tovalin_strings")
string(FIND "${json}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )${delimiter}\"")
endif()

file(WRITE "${OUTPUT}" "// Generated from app/resources/StringTable.json by app/StringTable.cmake. Do not edit.
#include \"app/StringTable.h\"

namespace tovalin {

std::string_view StringTable::builtInJson()
{
    static constexpr std::string_view json = R\"${delimiter}(${json})${delimiter}\";
    return json;
}

} // namespace tovalin
")
