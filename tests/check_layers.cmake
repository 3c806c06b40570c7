# tests/check_layers.cmake: fails when an include of the engine's sources runs against the
# layers, or when files include each other in a circle.
#   cmake -DSOURCE_DIR=<top of the sources> -P tests/check_layers.cmake
# A directory may include its own files and those of the layers below it:
#   board/             board/
#   movegen/, eval/    board/
#   search/            eval/, movegen/, board/
#   chess_search/      eval/, movegen/, board/ (the UCI mode's search: nothing of search/)
#   book/              movegen/, board/
#   frontend/, tools/  anything but tests/
# A header and its .cpp count as one unit; units must not reach themselves through their
# includes, except alpha_beta and ordering in search/, which recurse into each other.

set(allowed_board "board")
set(allowed_movegen "movegen;board")
set(allowed_eval "eval;board")
set(allowed_search "search;eval;movegen;board")
set(allowed_chess_search "chess_search;eval;movegen;board")
set(allowed_book "book;movegen;board")
set(allowed_frontend "frontend;search;chess_search;book;eval;movegen;board")
set(allowed_tools "tools;frontend;search;chess_search;book;eval;movegen;board")
set(mutual_exception "search/alpha_beta;search/ordering")

set(failures "")
set(units "")
foreach(dir board movegen eval search chess_search book frontend tools)
  file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  foreach(source ${sources})
    string(REGEX REPLACE "\\.(h|cpp)$" "" unit ${source})
    string(MAKE_C_IDENTIFIER ${unit} key)
    list(APPEND units ${unit})
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^#include \"")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included ${line})
      string(REGEX REPLACE "/.*" "" included_dir ${included})
      list(FIND allowed_${dir} ${included_dir} found)
      if(found EQUAL -1)
        list(APPEND failures
             "${source} includes ${included}: ${dir}/ may not include ${included_dir}/")
      endif()
      string(REGEX REPLACE "\\.(h|cpp)$" "" included_unit ${included})
      if(NOT included_unit STREQUAL unit)
        list(APPEND deps_${key} ${included_unit})
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES units)

# Every unit that reaches itself again through the includes is in a circle.
foreach(unit ${units})
  string(MAKE_C_IDENTIFIER ${unit} key)
  set(seen "")
  set(queue ${deps_${key}})
  set(circle FALSE)
  while(queue)
    list(POP_FRONT queue next)
    if(next STREQUAL unit)
      set(circle TRUE)
      break()
    endif()
    list(FIND seen ${next} visited)
    if(visited EQUAL -1)
      list(APPEND seen ${next})
      string(MAKE_C_IDENTIFIER ${next} next_key)
      foreach(dep ${deps_${next_key}})
        # The search's recursion between alpha_beta and ordering is the one circle allowed.
        list(FIND mutual_exception ${next} a)
        list(FIND mutual_exception ${dep} b)
        if(NOT (a GREATER -1 AND b GREATER -1))
          list(APPEND queue ${dep})
        endif()
      endforeach()
    endif()
  endwhile()
  if(circle)
    list(APPEND failures "${unit} is part of a circle of includes")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH units count)
message(STATUS "layers: ${count} units, no include against the layers, no circle")
