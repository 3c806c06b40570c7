# Installation laid out the way Debian packages chess engines:
#   <prefix>/games/zemur                              the engine
#   <prefix>/share/man/man6/zemur.6                   its manual page
#   <prefix>/share/games/plugins/xboard/zemur.eng     xboard's engine plug-in file
#   <prefix>/share/games/zemur/zemurbook.txt          the opening book
# so that with the prefix /usr the engine lands in /usr/games, which is on
# Debian's default PATH, and xboard finds the plug-in file in its system
# plug-in folder.  The engine reads its book from the folder it is started in,
# so a GUI is pointed at the book's folder as the engine's working directory.
# Both CMAKE_INSTALL_PREFIX and DESTDIR are honoured:
#   cmake --install build --prefix /usr
#   make -C build install DESTDIR=/tmp/stage
include(GNUInstallDirs)

set(ZEMUR_INSTALL_GAMESDIR "games" CACHE STRING
  "Folder under the install prefix for the zemur binary (Debian's engines use games)")

install(TARGETS zemur
  RUNTIME DESTINATION ${ZEMUR_INSTALL_GAMESDIR})

# The installed manual page carries the project's version in its title line.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/zemur.6)
file(READ ${PROJECT_SOURCE_DIR}/doc/zemur.6 ZEMUR_MAN_PAGE)
string(REGEX REPLACE "(\n\\.TH [^\n]*)\"Zemur [^\"]*\"" "\\1\"Zemur ${PROJECT_VERSION}\""
  ZEMUR_MAN_PAGE "${ZEMUR_MAN_PAGE}")
file(WRITE ${PROJECT_BINARY_DIR}/zemur.6 "${ZEMUR_MAN_PAGE}")
install(FILES ${PROJECT_BINARY_DIR}/zemur.6
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The plug-in entry starts the engine in the book's folder: xboard turns a command of the form
# "cd FOLDER;COMMAND" into "COMMAND -fd FOLDER" in its engine list. The folders depend on the
# prefix given at install time, so the entry is written then; doc/zemur.eng is the one for the
# prefix /usr, the Debian layout.
install(CODE "
  set(zemurGames \"${ZEMUR_INSTALL_GAMESDIR}\")
  set(zemurData \"${CMAKE_INSTALL_DATAROOTDIR}\")
  set(zemurBuild \"${PROJECT_BINARY_DIR}\")
  set(zemurSource \"${PROJECT_SOURCE_DIR}\")
")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/PluginEntry.cmake)

install(FILES ${PROJECT_SOURCE_DIR}/zemurbook.txt
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/zemur)
