# cmake --install into a scratch prefix must put kolven-check in bin and its manual page in
# share/man/man1; the page renders without warnings and names every code of the checker.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DPREFIX=<scratch prefix> -P install.cmake
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

set(program "${PREFIX}/bin/kolven-check")
set(page "${PREFIX}/share/man/man1/kolven-check.1")
foreach(f IN ITEMS "${program}" "${page}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}\n${out}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/kolven-check.1" "${page}"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${page} differs from kolven-check.1")
endif()

# The installed program on the sample case: clean.
execute_process(COMMAND "${program}" "${SOURCE_DIR}/examples/caso.dad"
                        "${SOURCE_DIR}/examples/caso.din"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "the installed kolven-check on examples/caso.dad: ${status}\n${out}${err}")
endif()

find_program(MAN man)
if(MAN)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 MANPAGER=cat PAGER=cat
                          "${MAN}" --warnings -M "${PREFIX}/share/man" kolven-check
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man kolven-check: status ${status}\n${warnings}")
  endif()
  set(codes "kolven(1)" "kolven-answers(1)" "EXIT STATUS")
  foreach(n RANGE 1 22)
    if(n LESS 10)
      list(APPEND codes "F0${n}")
    else()
      list(APPEND codes "F${n}")
    endif()
  endforeach()
  foreach(n RANGE 1 23)
    if(n LESS 10)
      list(APPEND codes "W0${n}")
      if(NOT n EQUAL 3)
        list(APPEND codes "E0${n}")
      endif()
    else()
      list(APPEND codes "W${n}")
      if(n LESS_EQUAL 20)
        list(APPEND codes "E${n}")
      endif()
    endif()
  endforeach()
  foreach(text IN LISTS codes)
    string(FIND "${shown}" "${text}" at)
    if(at LESS 0)
      message(FATAL_ERROR "man kolven-check does not show \"${text}\"")
    endif()
  endforeach()
else()
  message(STATUS "man is not installed: the page is not rendered")
endif()
