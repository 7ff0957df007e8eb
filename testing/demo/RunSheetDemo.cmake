# Runs the demo program as CTest's entry: its printed texts, the cells
# among them, go to OUTPUT (and to the log), and any exit but 0 fails the
# entry.
execute_process(COMMAND ${PROGRAM} --verbose ${IMAGE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
file(READ ${OUTPUT} printed)
message("${printed}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sheetdemo exited with ${result}")
endif()
