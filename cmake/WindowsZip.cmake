# Packs the Windows release: cmake -DENGINE=... -DSOURCE_DIR=... -DVERSION=... -DSTRIP=...
#   -DOUT_DIR=... -P cmake/WindowsZip.cmake
# writes OUT_DIR/zemur-VERSION-windows-x86_64.zip holding one folder of that name with
#   zemur.exe       the engine, without its symbol table
#   zemurbook.txt   the opening book, beside the engine, where it looks for it
#   README.txt      how to add the engine to WinBoard and Arena
#   COPYING.txt     the licence
# The two text files get CR LF line ends, so that every Windows editor shows them right;
# the book is packed as it is (the engine reads either line end).
# The same sources give the same zip: the files go in by name, with fixed permissions and,
# when SOURCE_DATE_EPOCH is set (make dist sets it to the last commit's time), that time.
# A script run by cmake -P starts with every policy unset, and the old handling of @NAME@
# would expand "@VERSION@" in the replace below before the text is searched for it.
cmake_minimum_required(VERSION 3.16)

set(name zemur-${VERSION}-windows-x86_64)
set(stage ${OUT_DIR}/${name})
set(texts ${OUT_DIR}/${name}-texts)
file(REMOVE_RECURSE ${stage} ${texts})
file(MAKE_DIRECTORY ${stage} ${texts})
file(COPY ${ENGINE} DESTINATION ${stage}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(STRIP)
  execute_process(COMMAND ${STRIP} ${stage}/zemur.exe RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on zemur.exe")
  endif()
endif()
foreach(pair "doc/windows-readme.txt;README.txt" "COPYING;COPYING.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${SOURCE_DIR}/${from} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  if(text MATCHES "@[A-Z_]+@")
    message(FATAL_ERROR "${from} still holds ${CMAKE_MATCH_0} after the version went in")
  endif()
  file(WRITE ${texts}/${to} "${text}")
endforeach()
file(COPY ${SOURCE_DIR}/zemurbook.txt ${texts}/README.txt ${texts}/COPYING.txt DESTINATION ${stage}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE ${texts})

# Info-ZIP's zip with -X stores no owner and no access or change time, which differ between
# two checkouts; each file's date is its modification time (set here to SOURCE_DATE_EPOCH
# when that is given), written in UTC.
find_program(ZIP zip)
if(NOT ZIP)
  message(FATAL_ERROR "packing the zip needs Info-ZIP's zip (Debian package zip)")
endif()
set(files ${name}/COPYING.txt ${name}/README.txt ${name}/zemur.exe ${name}/zemurbook.txt)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${files}
    WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE dated)
  if(NOT dated EQUAL 0)
    message(FATAL_ERROR "could not date the zip's files with SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")
  endif()
endif()
file(REMOVE ${OUT_DIR}/${name}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -X -D -9 -q ${name}.zip ${files}
  WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "could not pack ${name}.zip")
endif()
file(REMOVE_RECURSE ${stage})
message(STATUS "${OUT_DIR}/${name}.zip")
