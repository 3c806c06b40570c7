# Run by `cmake --install`: writes xboard's plug-in entry for the prefix being installed to,
# naming the engine and the folder of its book by their installed paths.
foreach(folder zemurGames zemurData)
  if(IS_ABSOLUTE "${${folder}}")
    set(${folder}Path "${${folder}}")
  else()
    set(${folder}Path "${CMAKE_INSTALL_PREFIX}/${${folder}}")
  endif()
endforeach()
set(entry "${zemurBuild}/zemur.eng")
file(WRITE "${entry}"
  "plugin spec 0.0\ncd ${zemurDataPath}/games/zemur;${zemurGamesPath}/zemur\nchess\n")
file(INSTALL "${entry}" DESTINATION "${zemurDataPath}/games/plugins/xboard")
