# Runs the demo program as a person types it, in a folder of its own
# (FOLDER, emptied first), and checks its exit, what it said and what it
# left. CASE names the run:
#   help         --help and -h print the usage, exit 0 and write nothing
#   unknown      an unknown option is a usage error (2) and writes nothing
#   unwritable   a picture in a folder that does not exist: exit 1, the
#                document that could not be saved there named with the
#                plug-in's alert, nothing written
#   folder       a folder name ending in /: made, with demo.* in it, each
#                file listed with its size
#   dotted_name  a name with a dot inside, beside a document the name could
#                be taken for: every file takes the whole name, and the
#                other document keeps its bytes
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})

function(run_demo)
  execute_process(COMMAND ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${FOLDER}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(result "${result}" PARENT_SCOPE)
endfunction()

function(expect_exit code)
  if(NOT result EQUAL code)
    message(FATAL_ERROR "exit ${result}, not ${code}\nout: ${out}\nerr: ${err}")
  endif()
endfunction()

function(expect_folder)
  file(GLOB_RECURSE left RELATIVE ${FOLDER} ${FOLDER}/*)
  list(SORT left)
  set(expected ${ARGN})
  list(SORT expected)
  if(NOT "${left}" STREQUAL "${expected}")
    message(FATAL_ERROR "the folder holds \"${left}\", not \"${expected}\"")
  endif()
endfunction()

function(expect_text text where)
  string(FIND "${${where}}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "\"${text}\" is not in what it printed:\n${${where}}")
  endif()
endfunction()

if(CASE STREQUAL "help")
  foreach(option --help -h)
    run_demo(${option} out.png)
    expect_exit(0)
    expect_text("usage: sheetdemo" out)
    expect_folder()
  endforeach()
elseif(CASE STREQUAL "unknown")
  run_demo(--colour out.png)
  expect_exit(2)
  expect_text("unknown option --colour" err)
  expect_folder()
elseif(CASE STREQUAL "unwritable")
  run_demo(${FOLDER}/missing/x.png)
  expect_exit(1)
  expect_text("the plug-in says: The file could not be created." err)
  expect_text("save as ${FOLDER}/missing/x.tad failed" err)
  expect_folder()
elseif(CASE STREQUAL "folder")
  run_demo(out/)
  expect_exit(0)
  expect_folder(out/demo.TAD out/demo.html out/demo.png out/demo.slk out/demo.txt)
  foreach(name demo.png demo.txt demo.slk demo.TAD demo.html)
    file(SIZE ${FOLDER}/out/${name} size)
    expect_text("  out/${name}  ${size} bytes\n" out)
  endforeach()
elseif(CASE STREQUAL "dotted_name")
  file(WRITE ${FOLDER}/v1.TAD "another document")
  run_demo(v1.2.png)
  expect_exit(0)
  file(READ ${FOLDER}/v1.TAD kept)
  if(NOT kept STREQUAL "another document")
    message(FATAL_ERROR "v1.TAD was written over")
  endif()
  expect_folder(v1.2.TAD v1.2.html v1.2.png v1.2.slk v1.2.txt v1.TAD)
else()
  message(FATAL_ERROR "no case ${CASE}")
endif()
