# halcyon_unity_counter(PATH_VAR)
#
# The batching program compiled for use when configuring (the build compiles its own copy),
# made again when its source is newer; sets PATH_VAR to its path.
function(halcyon_unity_counter path_var)
  set(source ${PROJECT_SOURCE_DIR}/tools/unity-batch/unity_batch.cpp)
  set(program ${CMAKE_BINARY_DIR}/unity_batch_count)
  if(NOT EXISTS ${program} OR ${source} IS_NEWER_THAN ${program})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${CMAKE_CXX23_STANDARD_COMPILE_OPTION} -O1 ${source} -o ${program}
                    RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
      message(FATAL_ERROR "Could not compile ${source}:\n${errors}")
    endif()
  endif()
  set(${path_var} ${program} PARENT_SCOPE)
endfunction()

# halcyon_unity_batches(MODULE SOURCES_VAR [PRECOMPILED_HEADER ...])
#
# Replaces the list SOURCES_VAR of MODULE's files (all under src/MODULE) by the files that
# compile them in batches: most of a file's compile time goes to the headers it shares with
# the module's other files and to the inline code they instantiate, which a batch pays for once.
# A batch holds at most HALCYON_UNITY_BATCH_FILES files, and few enough that an edit of one of
# them rebuilds in about twice what that file costs alone.
#
# The module's files are taken in path order, so the files of one folder stay neighbours. When
# building, the program unity_batch (tools/unity-batch) sorts them into the batches, keeping
# apart files whose names could meet, putting last in its batch a file that could change more
# than its names for the files after it, and weighing what each file and its project headers
# cost to compile; a file that fits in none compiles on its own, and no batch is left empty.
# The same program, compiled when configuring, reckons how many batches there are. It runs
# again whenever one of the files or of the project's headers they include changes, so the
# batches always match the sources.
#
# What each file costs is read from tools/unity-batch/costs.txt, the compile times
# scripts/unity-costs measured, for the files that kept about their measured size; the others'
# cost is reckoned from their text.
#
# The project headers named after SOURCES_VAR are precompiled for the library: the batching
# weighs them as read already. The batches compile with the precompiled header, the stubs
# without it (a stub is empty unless its file found no batch, and loading the header costs
# about what a small file does).
#
# The generated files include the sources by their path below src/ (an include folder of every
# module), so they read the same in every checkout and the shared compiler cache serves them.
function(halcyon_unity_batches module sources_var)
  set(precompiled "")
  if(ARGN)
    list(JOIN ARGN "," joined)
    set(precompiled "--precompiled=${joined}")
  endif()
  set(costs ${PROJECT_SOURCE_DIR}/tools/unity-batch/costs.txt)
  set(cost_option "")
  if(EXISTS ${costs})
    set(cost_option "--costs=${costs}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${costs})
  else()
    set(costs "")
  endif()
  set(src_dir ${PROJECT_SOURCE_DIR}/src)
  set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(files "")
  foreach(source ${${sources_var}})
    file(RELATIVE_PATH relative ${src_dir} ${source})
    list(APPEND files ${relative})
  endforeach()
  list(SORT files)

  set(stubs "")
  set(pairs "")
  set(depends "")
  foreach(member ${files})
    list(APPEND stubs ${unity_dir}/alone/${member})
    list(APPEND pairs ${member} ${unity_dir}/alone/${member})
    list(APPEND depends ${src_dir}/${member})
  endforeach()
  # As many batches as the files fill now; when they change, a batch left over takes a file of
  # the fullest and a file finding no room compiles on its own, until the next configure.
  halcyon_unity_counter(counter)
  execute_process(COMMAND ${counter} --count ${precompiled} ${cost_option} ${src_dir} ${HALCYON_UNITY_BATCH_FILES} ${files}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Could not reckon the batches of ${module}'s files")
  endif()
  set(batches "")
  foreach(index RANGE 1 ${count})
    list(APPEND batches ${unity_dir}/${module}_${index}.cpp)
  endforeach()

  add_custom_command(
    OUTPUT ${batches} ${stubs}
    COMMAND unity_batch ${precompiled} ${cost_option} ${src_dir} ${unity_dir}/${module}.d ${HALCYON_UNITY_BATCH_FILES} ${count} ${batches} ${pairs}
    DEPENDS unity_batch ${depends} ${costs}
    DEPFILE ${unity_dir}/${module}.d
    COMMENT "Batching ${module}'s files"
    VERBATIM)
  # Two GCC warnings do not hold for batches. It warns about a class holding a type of an
  # unnamed namespace when the class is defined in an included file, as a header's could
  # be seen by several files; a batch or a stub includes each source once. And what it
  # finds "may be used uninitialized" depends on what the optimiser inlines, which a batch
  # widens: GCC 12 then reports copies of std::variant members that are always set. Which
  # files share a batch and which compile on their own changes as the files change, so stubs
  # and batches are compiled alike.
  set_source_files_properties(${batches} ${stubs} PROPERTIES
    COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage;-Wno-maybe-uninitialized>")
  set_source_files_properties(${stubs} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  # The batching runs as a target of its own, after the batching program alone: as a step of
  # the library it would wait for every library this one links.
  add_custom_target(unity_${module} DEPENDS ${batches} ${stubs})
  add_dependencies(unity_${module} unity_batch)
  set(${sources_var} ${batches} ${stubs} PARENT_SCOPE)
endfunction()

# halcyon_alone_check(MODULE SOURCES...)
#
# Compiles each of MODULE's files on its own as well, unoptimised, in the object library
# MODULE_alone: a batch lets a file use what an earlier file of its batch included, so a file
# that lacks an include of its own still builds there and breaks the day the batches are cut
# differently. The check builds with the tests; it takes the library's own options, include
# folders and libraries, and waits for the library (which makes the files it generates).
function(halcyon_alone_check module)
  add_library(${module}_alone OBJECT ${ARGN})
  target_include_directories(${module}_alone PRIVATE $<TARGET_PROPERTY:${module},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${module}_alone PRIVATE $<TARGET_PROPERTY:${module},COMPILE_DEFINITIONS>)
  target_compile_options(${module}_alone PRIVATE $<TARGET_PROPERTY:${module},COMPILE_OPTIONS> -O0)
  target_link_libraries(${module}_alone PRIVATE $<TARGET_PROPERTY:${module},LINK_LIBRARIES>)
  add_dependencies(${module}_alone ${module})
endfunction()
