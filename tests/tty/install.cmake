# cmake --install into a scratch prefix, checked as a user who puts the prefix's bin on PATH:
# every program in bin has a manual page; man finds every page the install puts there (a page in
# a language folder with man -L), renders it without warnings, and each page names the other
# programs under its SEE ALSO; every program answers --help and --version; the installed kolven
# replays the sample session. kolven.1 and the Portuguese guide must be among the pages.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DPREFIX=<scratch prefix> -P install.cmake
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

# What the install put in the fresh prefix: its programs, and its manual pages as language:name
# ("-" for the English pages of share/man/man1). The prefix is read rather than the build's
# install_manifest.txt, which another install test may be rewriting at the same time.
file(GLOB_RECURSE installed LIST_DIRECTORIES false "${PREFIX}/*")
set(programs "")
set(pages "")
foreach(f IN LISTS installed)
  if(f MATCHES "^${PREFIX}/bin/([^/]+)$")
    list(APPEND programs "${CMAKE_MATCH_1}")
  elseif(f MATCHES "^${PREFIX}/share/man/man1/([^/]+)\\.1$")
    list(APPEND pages "-:${CMAKE_MATCH_1}")
  elseif(f MATCHES "^${PREFIX}/share/man/([^/]+)/man1/([^/]+)\\.1$")
    list(APPEND pages "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
  endif()
endforeach()
message(STATUS "programs: ${programs}")
message(STATUS "manual pages (language:name): ${pages}")

if(NOT "kolven" IN_LIST programs)
  message(FATAL_ERROR "kolven is not installed in ${PREFIX}/bin:\n${out}")
endif()
foreach(page IN ITEMS "-:kolven" "pt_BR:kolven")
  if(NOT page IN_LIST pages)
    message(FATAL_ERROR "the manual page ${page} is not installed:\n${out}")
  endif()
endforeach()
foreach(p IN LISTS programs)
  if(NOT "-:${p}" IN_LIST pages)
    message(FATAL_ERROR "${p} is installed without a manual page in share/man/man1")
  endif()
endforeach()

# The guides as they stand in the source tree.
foreach(pair IN ITEMS "kolven.1=share/man/man1/kolven.1"
                      "man/pt_BR/kolven.1=share/man/pt_BR/man1/kolven.1")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/${source}"
                          "${PREFIX}/${target}" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${PREFIX}/${target} differs from ${source}")
  endif()
endforeach()

# Each program with --help and --version: status 0, nothing on standard error; the usage text
# names the manual page ("man NAME" or "NAME(1)"), the version starts with the program's name.
foreach(p IN LISTS programs)
  foreach(flag IN ITEMS --help --version)
    execute_process(COMMAND "${PREFIX}/bin/${p}" ${flag} RESULT_VARIABLE status
                    OUTPUT_VARIABLE shown ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "")
      message(FATAL_ERROR "${p} ${flag}: status ${status}\n${err}")
    endif()
    if(flag STREQUAL "--help")
      string(FIND "${shown}" "man ${p}" at)
      if(at LESS 0)
        string(FIND "${shown}" "${p}(1)" at)
      endif()
    else()
      string(FIND "${shown}" "${p} " at)
      if(NOT at EQUAL 0)
        set(at -1)
      endif()
    endif()
    if(at LESS 0)
      message(FATAL_ERROR "${p} ${flag} wrote:\n${shown}")
    endif()
  endforeach()
endforeach()

# The installed program on the sample session, in a folder of its own.
set(work "${PREFIX}/work")
file(MAKE_DIRECTORY "${work}")
file(COPY "${SOURCE_DIR}/examples/caso.din" DESTINATION "${work}")
execute_process(COMMAND "${PREFIX}/bin/kolven" WORKING_DIRECTORY "${work}"
                INPUT_FILE "${SOURCE_DIR}/examples/caso.txt" OUTPUT_QUIET
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed kolven ended with ${status} on examples/caso.txt: ${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/examples/caso.dad"
                        "${work}/caso1.dad" RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the installed kolven wrote a caso1.dad that differs from examples/caso.dad")
endif()

find_program(MAN man)
if(NOT MAN)
  message(STATUS "man is not installed: the pages are not looked up")
  return()
endif()

# man as the user runs it: the prefix's bin first on PATH, no MANPATH, so that man derives the
# prefix's share/man from PATH and looks in its language folders for -L.
set(user_env "${CMAKE_COMMAND}" -E env --unset=MANPATH --unset=MANOPT --unset=LANGUAGE
             "PATH=${PREFIX}/bin:/usr/bin:/bin" LC_ALL=C MANWIDTH=80 MANPAGER=cat PAGER=cat)
foreach(page IN LISTS pages)
  string(REPLACE ":" ";" page "${page}")
  list(GET page 0 language)
  list(GET page 1 name)
  if(language STREQUAL "-")
    set(language_args "")
    set(file "${PREFIX}/share/man/man1/${name}.1")
  else()
    set(language_args -L ${language})
    set(file "${PREFIX}/share/man/${language}/man1/${name}.1")
  endif()
  string(JOIN " " what man ${language_args} ${name})

  execute_process(COMMAND ${user_env} "${MAN}" ${language_args} -w "${name}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT found STREQUAL file)
    message(FATAL_ERROR "${what} finds [${found}] instead of ${file} (status ${status})\n${err}")
  endif()

  execute_process(COMMAND ${user_env} "${MAN}" --warnings ${language_args} "${name}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${what}: status ${status}\n${warnings}")
  endif()
  string(TOUPPER "${name}(1)" title)
  string(FIND "${shown}" "${title}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${what} does not begin with ${title}:\n${shown}")
  endif()

  # The other programs, named under the last heading SEE ALSO (or its translation).
  string(REGEX MATCH "\n(SEE ALSO|VEJA TAMBEM)\n.*$" see_also "${shown}")
  if(see_also STREQUAL "")
    message(FATAL_ERROR "${what} has no SEE ALSO:\n${shown}")
  endif()
  foreach(other IN LISTS programs)
    if(other STREQUAL name)
      continue()
    endif()
    string(FIND "${see_also}" "${other}(1)" at)
    if(at LESS 0)
      message(FATAL_ERROR "${what} does not name ${other}(1) under${see_also}")
    endif()
  endforeach()
endforeach()

# The pages of the source tree, read in place as the guide says (man ./kolven.1).
foreach(source IN ITEMS "./kolven.1" "./man/pt_BR/kolven.1")
  execute_process(COMMAND ${user_env} "${MAN}" --warnings "${source}"
                  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE shown ERROR_VARIABLE warnings)
  string(FIND "${shown}" "KOLVEN(1)" at)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT at EQUAL 0)
    message(FATAL_ERROR "man ${source}: status ${status}\n${warnings}\n${shown}")
  endif()
endforeach()
