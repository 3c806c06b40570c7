# cmake/train_profile.cmake: runs the instrumented bench and perfts and writes the compiler
# options that use the profile they leave, or no options (and a warning) when anything went
# wrong.
#   cmake -DBENCH=... -DPERFT=... -DPROFILE_DIR=... -DTRAINING_DIR=... -DBUILD_DIR=...
#         -DOPTIONS=... -P cmake/train_profile.cmake
# GCC names each object's counts after the object's path, with every / turned into #: the
# counts of an instrumented object in TRAINING_DIR are renamed to those of the same source's
# object in BUILD_DIR, whose targets have the same names without "-training".
file(REMOVE_RECURSE ${PROFILE_DIR})
file(MAKE_DIRECTORY ${PROFILE_DIR})
execute_process(COMMAND ${BENCH} RESULT_VARIABLE benchStatus OUTPUT_QUIET ERROR_QUIET
  WORKING_DIRECTORY ${PROFILE_DIR})
# The UCI mode's own search, not as deep as zemur bench takes it: its counts must not outweigh
# the other bench's, or the compiler takes the xboard mode's search for colder than it is (at
# depth 10 that search ran 4% slower; at 8 both are as fast as with a profile of their own).
execute_process(COMMAND ${BENCH} --uci 8 RESULT_VARIABLE uciBenchStatus OUTPUT_QUIET ERROR_QUIET
  WORKING_DIRECTORY ${PROFILE_DIR})
if(NOT uciBenchStatus EQUAL 0)
  set(benchStatus ${uciBenchStatus})
endif()
execute_process(COMMAND ${PERFT} 5 RESULT_VARIABLE perftStatus OUTPUT_QUIET ERROR_QUIET
  WORKING_DIRECTORY ${PROFILE_DIR})
# The generator by the rules of chess, in a position with every kind of move, and with
# Chess960 castling; a failure there counts as the perft's.
foreach(rules "--standard;r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "--chess960;1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w FBfb - 0 9")
  list(GET rules 0 flag)
  list(GET rules 1 fen)
  execute_process(COMMAND ${PERFT} ${flag} --fen ${fen} 4 RESULT_VARIABLE status OUTPUT_QUIET
    ERROR_QUIET WORKING_DIRECTORY ${PROFILE_DIR})
  if(NOT status EQUAL 0)
    set(perftStatus ${status})
  endif()
endforeach()
file(GLOB counts ${PROFILE_DIR}/*.gcda)
if(NOT benchStatus EQUAL 0 OR NOT perftStatus EQUAL 0 OR NOT counts)
  if(counts)
    set(left "")
  else()
    set(left ", no counts left")
  endif()
  message(WARNING "The profile's training failed (bench: ${benchStatus}, perft: ${perftStatus}"
    "${left}): the engine is compiled without a profile this time; it plays the same, only "
    "slower.")
  file(REMOVE_RECURSE ${PROFILE_DIR})
  file(WRITE ${OPTIONS} "")
  return()
endif()
string(REPLACE "/" "#" trainingPrefix "${TRAINING_DIR}/CMakeFiles/")
string(REPLACE "/" "#" buildPrefix "${BUILD_DIR}/CMakeFiles/")
foreach(path ${counts})
  get_filename_component(name ${path} NAME)
  string(REPLACE "${trainingPrefix}" "${buildPrefix}" renamed "${name}")
  # The training folder's objects of sources outside it are placed under __/ for each ../.
  string(REGEX REPLACE "-training\\.dir#(__#)*" ".dir#" renamed "${renamed}")
  file(RENAME ${path} ${PROFILE_DIR}/${renamed})
endforeach()
file(WRITE ${OPTIONS} "\"-fprofile-use=${PROFILE_DIR}\" -fprofile-correction -Wno-missing-profile\n")
