# grax_install_filled_in(TEMPLATE DESTINATION dir [NAME name] [GZIP]): installs TEMPLATE (a
# file with @GRAX_BINDIR@, @GRAX_DOCDIR@ and @PROJECT_VERSION@) into dir as name (the
# template's own name by default; GZIP adds .gz), filled in when it is installed: the paths
# name the prefix of that install, not the one the build was configured with.
function(grax_install_filled_in template)
  cmake_parse_arguments(arg "GZIP" "DESTINATION;NAME" "" ${ARGN})
  get_filename_component(name "${template}" NAME)
  if(arg_NAME)
    set(name ${arg_NAME})
  endif()
  get_filename_component(template "${template}" ABSOLUTE)
  set(gzip "")
  if(arg_GZIP)
    find_program(GRAX_GZIP gzip)
    set(gzip "${GRAX_GZIP}")
  endif()
  install(CODE "
    set(GRAX_TEMPLATE [[${template}]])
    set(GRAX_NAME [[${name}]])
    set(GRAX_WORK [[${CMAKE_BINARY_DIR}/install-time]])
    set(GRAX_DESTINATION [[${arg_DESTINATION}]])
    set(GRAX_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
    set(GRAX_DOCDIR [[${CMAKE_INSTALL_DOCDIR}]])
    set(PROJECT_VERSION [[${PROJECT_VERSION}]])
    set(GRAX_GZIP [[${gzip}]])
    include([[${CMAKE_SOURCE_DIR}/cmake/fill_in.cmake]])
  ")
endfunction()
