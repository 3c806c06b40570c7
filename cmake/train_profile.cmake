# cmake/train_profile.cmake: runs the instrumented bench and perft and writes the compiler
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
execute_process(COMMAND ${PERFT} 5 RESULT_VARIABLE perftStatus OUTPUT_QUIET ERROR_QUIET
  WORKING_DIRECTORY ${PROFILE_DIR})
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
