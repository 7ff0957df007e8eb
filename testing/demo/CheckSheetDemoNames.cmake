# Runs the demo program on an image named with a dot inside, in a folder of
# its own that holds a document the name could be mistaken for: every file
# must take the whole name, and the other document must keep its bytes.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(other "${FOLDER}/v1.TAD")
file(WRITE ${other} "another document")
execute_process(COMMAND ${PROGRAM} ${FOLDER}/v1.2.png OUTPUT_QUIET ERROR_VARIABLE said
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sheetdemo exited with ${result}: ${said}")
endif()
file(READ ${other} kept)
if(NOT kept STREQUAL "another document")
  message(FATAL_ERROR "v1.TAD was written over")
endif()
file(GLOB written RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT written)
set(expected v1.2.TAD v1.2.html v1.2.png v1.2.slk v1.2.txt v1.TAD)
list(SORT expected)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the folder holds ${written}, not ${expected}")
endif()
