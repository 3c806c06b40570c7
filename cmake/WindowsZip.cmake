# Packs the Windows release: cmake -DENGINE=... -DSOURCE_DIR=... -DVERSION=... -DSTRIP=...
#   -DOUT_DIR=... -P cmake/WindowsZip.cmake
# writes OUT_DIR/zemur-VERSION-windows-x86_64.zip holding one folder of that name with
#   zemur.exe       the engine, without its symbol table
#   zemurbook.txt   the opening book, beside the engine, where it looks for it
#   README.txt      how to add the engine to WinBoard and Arena
#   COPYING.txt     the licence
# The two text files get CR LF line ends, so that every Windows editor shows them right;
# the book is packed as it is (the engine reads either line end).
set(name zemur-${VERSION}-windows-x86_64)
set(stage ${OUT_DIR}/${name})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${ENGINE} DESTINATION ${stage})
if(STRIP)
  execute_process(COMMAND ${STRIP} ${stage}/zemur.exe RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on zemur.exe")
  endif()
endif()
file(COPY ${SOURCE_DIR}/zemurbook.txt DESTINATION ${stage})
foreach(pair "doc/windows-readme.txt;README.txt" "COPYING;COPYING.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${SOURCE_DIR}/${from} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  file(WRITE ${stage}/${to} "${text}")
endforeach()
file(REMOVE ${OUT_DIR}/${name}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${name}.zip --format=zip ${name}
  WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "could not pack ${name}.zip")
endif()
file(REMOVE_RECURSE ${stage})
message(STATUS "${OUT_DIR}/${name}.zip")
