# Runs the string table compiler on sources with faults and checks what it reports and keeps.
file(MAKE_DIRECTORY ${WORK})

function(compile name json)
  file(WRITE ${WORK}/${name}.json "${json}")
  execute_process(COMMAND ${COMPILER} ${WORK}/${name}.json ${WORK}/${name}.cpp
    RESULT_VARIABLE status ERROR_VARIABLE reported)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the compiler failed (${status}): ${reported}")
  endif()
  file(READ ${WORK}/${name}.cpp generated)
  set(reported "${reported}" PARENT_SCOPE)
  set(generated "${generated}" PARENT_SCOPE)
endfunction()

function(expect what text)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected to find ${what} in:\n${text}")
  endif()
endfunction()

compile(faulty [=[{"zeta": {"en": "Z \"quoted\" \\ ü"}, "good": {"en": "Good", "xx": "Other"}, "list": ["no"],
  "blank": {"en": ""}, "number": {"de": 3}}]=])
foreach(line
    [=[string table: skipped "good" in "xx": not a language of the table]=]
    [=[string table: skipped "list": not an object of texts]=]
    [=[string table: skipped "blank" in "en": not a non-empty text]=]
    [=[string table: skipped "number" in "de": not a non-empty text]=])
  expect("${line}" "${reported}")
endforeach()
# Rows sorted by key, texts escaped; the problems travel with the table for the program's log.
expect([=[{"blank",]=] "${generated}")
expect([=[{"good",
        {"Good", "", "", "", "", "", "", "", ""}},]=] "${generated}")
expect([=["Z \"quoted\" \\ \303\274"]=] "${generated}")
string(FIND "${generated}" [=[{"good",]=] good)
string(FIND "${generated}" [=[{"zeta",]=] zeta)
if(NOT good LESS zeta)
  message(FATAL_ERROR "rows are not sorted by key:\n${generated}")
endif()
expect([=["skipped \"list\": not an object of texts",]=] "${generated}")

compile(unreadable "{\"open\": ")
expect("string table: unreadable: " "${reported}")
expect("std::array<StringTable::Row, 0>" "${generated}")
