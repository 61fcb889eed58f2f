# Run at install time (from install(CODE)): fills a template's installed paths in from the
# prefix in force then, so that "cmake --install --prefix DIR" and a package's staging both
# give files naming where the programs really are. Expects GRAX_TEMPLATE, GRAX_NAME (of the
# installed file), GRAX_WORK (where it is filled in), GRAX_DESTINATION (relative to the
# prefix, or absolute), GRAX_BINDIR and GRAX_DOCDIR (the same), PROJECT_VERSION and, to
# compress the result, GRAX_GZIP.
foreach(dir GRAX_DESTINATION GRAX_BINDIR GRAX_DOCDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
# A folder of this install's own: two installs at once (into two prefixes) must not fill in
# the same file.
string(MD5 where "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
string(RANDOM LENGTH 8 run)
set(work "${GRAX_WORK}/${where}-${run}")
set(GRAX_OUTPUT "${work}/${GRAX_NAME}")
configure_file("${GRAX_TEMPLATE}" "${GRAX_OUTPUT}" @ONLY)
if(GRAX_GZIP)
  # -n: no name or time stamp inside, so the same file always gives the same bytes.
  execute_process(COMMAND "${GRAX_GZIP}" -9nf "${GRAX_OUTPUT}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${GRAX_OUTPUT}")
  endif()
  set(GRAX_OUTPUT "${GRAX_OUTPUT}.gz")
endif()
file(INSTALL DESTINATION "${GRAX_DESTINATION}" TYPE FILE FILES "${GRAX_OUTPUT}")
file(REMOVE_RECURSE "${work}")
