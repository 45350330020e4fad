# Run by cmake --install, with the variables man/CMakeLists.txt sets: each
# page with its names and the installed paths filled in, compressed, and
# installed under the name of its program in bin/.
set(DOCS "${CMAKE_INSTALL_PREFIX}/${docFolder}")
set(LIBEXEC "${CMAKE_INSTALL_PREFIX}/${ownFolder}")
foreach(program IN LISTS manualPrograms)
  set(name "${PREFIX}-${program}")
  string(TOUPPER "${name}" TITLE)
  configure_file("${manualSources}/${program}.1" "${manualStaging}/${name}.1" @ONLY)
  execute_process(COMMAND gzip -9nf "${manualStaging}/${name}.1" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${manualStaging}/${name}.1: ${failed}")
  endif()
  file(INSTALL "${manualStaging}/${name}.1.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${manualFolder}")
endforeach()
