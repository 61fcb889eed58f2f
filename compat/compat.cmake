# Transitional: the daily-run folder keeps its old include names and namespaces until it is
# rewritten to the new ones (README.md here); then delete this folder and its include().
if(TARGET grax_dailyrun)
  target_include_directories(grax_dailyrun PUBLIC ${CMAKE_CURRENT_LIST_DIR})
endif()
# The notices test reaches the colour names through foundation/console.h.
if(TARGET test_notices)
  target_compile_options(test_notices PRIVATE
    -include ${CMAKE_CURRENT_LIST_DIR}/foundation/colours.h)
endif()
