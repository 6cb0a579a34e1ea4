# Compiles SOURCE with -D${CASE} and passes only when the compiler stops and its messages match
# every regular expression of EXPECT (a list separated by '|;|'). With CASE empty the source must
# build.
set(defines "")
if(CASE)
  set(defines "-D${CASE}")
endif()
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${SOURCE_DIR} ${defines} ${SOURCE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT CASE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the statements that fit their descriptions do not build:\n${out}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${CASE}: the build did not stop")
endif()
string(REPLACE "|;|" ";" expected "${EXPECT}")
foreach(e IN LISTS expected)
  string(FIND "${out}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${CASE}: the compiler's messages do not name '${e}':\n${out}")
  endif()
endforeach()
