# The WebAssembly build (emcmake cmake, see the Makefile's `web` target): zemur.js and its
# zemur.wasm, which holds the book. The same files run in a page's Web
# Worker (web/engine/worker.js) and under Node.js (node zemur.js -uci).
#  - Standard input comes from web/engine/channel.js, included at the front of zemur.js.
#  - Reading a line when none has arrived suspends the program (Asyncify) in a page that cannot
#    share memory with its worker; only the functions that can reach that read are rewritten
#    for it, and the search, which reads its input through a function pointer, is not.
#  - The book is the shipped one, built in at the path the engine looks for it, so that the
#    engine finds it whatever folder it is started in.
set(ZEMUR_WEB_CHANNEL ${PROJECT_SOURCE_DIR}/web/engine/channel.js)
target_link_options(zemur PRIVATE
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_IMPORTS=['zemur_input_wait']"
  "SHELL:-s ASYNCIFY_IGNORE_INDIRECT=1"
  "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
  "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s EXIT_RUNTIME=1"
  "SHELL:-s ENVIRONMENT=web,worker,node"
  "SHELL:--pre-js ${ZEMUR_WEB_CHANNEL}"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/zemurbook.txt@/zemurbook.txt")
set_property(TARGET zemur APPEND PROPERTY LINK_DEPENDS ${ZEMUR_WEB_CHANNEL} ${PROJECT_SOURCE_DIR}/zemurbook.txt)
set_target_properties(zemur PROPERTIES SUFFIX ".js")
