# halcyon_unity_batches(MODULE SOURCES_VAR)
#
# Replaces the list SOURCES_VAR of MODULE's files (all under src/MODULE) by the files that
# compile them in batches: most of a file's compile time goes to the headers it shares with
# the module's other files and to the inline code they instantiate, which a batch pays for once.
#
# The module's files, in path order (so the files of one folder stay neighbours), are cut into
# chunks of HALCYON_UNITY_FILES. When building, the program unity_batch (tools/unity-batch)
# sorts each chunk's files into HALCYON_UNITY_BATCHES batches, keeping apart files whose names
# could meet and ending a batch with a file that could change more than its names for the files
# after it; a file that fits in none compiles on its own. It runs again whenever one of the
# chunk's files or of the project's headers they include changes, so the batches always match
# the sources.
#
# The generated files include the sources by their path below src/ (an include folder of every
# module), so they read the same in every checkout and the shared compiler cache serves them.
function(halcyon_unity_batches module sources_var)
  set(src_dir ${PROJECT_SOURCE_DIR}/src)
  set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(files "")
  foreach(source ${${sources_var}})
    file(RELATIVE_PATH relative ${src_dir} ${source})
    list(APPEND files ${relative})
  endforeach()
  list(SORT files)
  list(LENGTH files count)

  set(out "")
  set(chunk 0)
  set(first 0)
  while(first LESS count)
    list(SUBLIST files ${first} ${HALCYON_UNITY_FILES} members)
    set(batches "")
    foreach(letter RANGE 1 ${HALCYON_UNITY_BATCHES})
      list(APPEND batches ${unity_dir}/${module}_${chunk}_${letter}.cpp)
    endforeach()
    set(stubs "")
    set(pairs "")
    set(depends "")
    foreach(member ${members})
      list(APPEND stubs ${unity_dir}/alone/${member})
      list(APPEND pairs ${member} ${unity_dir}/alone/${member})
      list(APPEND depends ${src_dir}/${member})
    endforeach()
    add_custom_command(
      OUTPUT ${batches} ${stubs}
      COMMAND unity_batch ${src_dir} ${unity_dir}/${module}_${chunk}.d ${HALCYON_UNITY_BATCHES} ${batches} ${pairs}
      DEPENDS unity_batch ${depends}
      DEPFILE ${unity_dir}/${module}_${chunk}.d
      COMMENT "Batching ${module}'s files, chunk ${chunk}"
      VERBATIM)
    # Two GCC warnings do not hold for batches. It warns about a class holding a type of an
    # unnamed namespace when the class is defined in an included file, as a header's could
    # be seen by several files; a batch or a stub includes each source once. And what it
    # finds "may be used uninitialized" depends on what the optimiser inlines, which a batch
    # widens: GCC 12 then reports copies of std::variant members that are always set.
    set_source_files_properties(${stubs} PROPERTIES
      COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    set_source_files_properties(${batches} PROPERTIES
      COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage;-Wno-maybe-uninitialized>")
    list(APPEND out ${batches} ${stubs})
    math(EXPR first "${first} + ${HALCYON_UNITY_FILES}")
    math(EXPR chunk "${chunk} + 1")
  endwhile()
  # The batching runs as a target of its own, after the batching program alone: as a step of
  # the library it would wait for every library this one links.
  add_custom_target(unity_${module} DEPENDS ${out})
  add_dependencies(unity_${module} unity_batch)
  set(${sources_var} ${out} PARENT_SCOPE)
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
