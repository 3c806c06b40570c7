# Run by `cmake --install`: writes xboard's plug-in entry for the prefix being installed to,
# naming the engine and the folder of its book by their installed paths. The entry's first
# line, the plug-in format's own header, is taken from doc/zemur.eng.
foreach(folder zemurGames zemurData)
  if(IS_ABSOLUTE "${${folder}}")
    set(${folder}Path "${${folder}}")
  else()
    set(${folder}Path "${CMAKE_INSTALL_PREFIX}/${${folder}}")
  endif()
endforeach()
file(STRINGS "${zemurSource}/doc/zemur.eng" header LIMIT_COUNT 1)
# Installs to different prefixes may run at the same time from one build folder (the tests
# do), so each prefix writes its entry in a folder of its own.
string(MD5 stage "${zemurDataPath};${zemurGamesPath}")
set(entry "${zemurBuild}/plugin-entries/${stage}/zemur.eng")
file(WRITE "${entry}" "${header}\ncd ${zemurDataPath}/games/zemur;${zemurGamesPath}/zemur\nchess\n")
file(INSTALL "${entry}" DESTINATION "${zemurDataPath}/games/plugins/xboard")
