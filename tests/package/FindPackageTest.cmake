# cmake -P script: install, configure and build the consumer, run it.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

# A cross build's consumer is cross-built too, finds the package under the
# prefix as a root and Boost's headers as the build took them, and is run by the
# emulator (Wine), which finds the installed DLLs through WINEPATH.
set(toolchain "")
if(TOOLCHAIN)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DRYKDBG_FIND_ROOTS=${prefix}
                -DBoost_DIR=${BUILD_DIR}/CMakeFiles/pkgRedirects)
  string(REPLACE "/" "\\" wine_bin "Z:${prefix}/bin")
  set(ENV{WINEPATH} "${wine_bin}")
endif()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} ${toolchain} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run(${EMULATOR} ${WORK_DIR}/consumer/consumer${EXE})
message("${last_output}")

# The same program through pkg-config.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG AND NOT TOOLCHAIN)
  file(GLOB_RECURSE pc_files ${prefix}/*/RykDebugDialog.pc)
  list(GET pc_files 0 pc_file)
  get_filename_component(pc_dir ${pc_file} DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${pc_dir})
  run(${PKG_CONFIG} --cflags --libs RykDebugDialog)
  string(STRIP "${last_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  get_filename_component(lib_dir ${pc_dir} DIRECTORY)
  run(${CXX} -std=c++17 ${SOURCE_DIR}/examples/consumer/main.cpp -o ${WORK_DIR}/pc-consumer ${flags}
      -Wl,-rpath,${lib_dir})
  run(${EMULATOR} ${WORK_DIR}/pc-consumer)
  message("pkg-config consumer:\n${last_output}")
endif()
