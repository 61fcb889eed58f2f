# cmake -DSOURCE_DIR=<tree> -DLINKS=<file> -P check_layers.cmake
# Fails when a folder of src/ or tools/ includes a folder it may not, or when a grax_ library
# links against one it may not. The map is README.md's "Layers".
cmake_minimum_required(VERSION 3.25)

# The layers, bottom up; each may use the ones below it.
set(layers platform base host foundation navigation empire season)
# The program folders use every layer and nothing of each other.
set(programs dailyrun install uninstall turnreset editor report)
# Until the notice layer moves to empire/, the installer and the uninstaller use it where it is.
set(exceptions "")
set(link_exceptions "")

set(errors "")

# The rank of a layer (0 at the bottom), "program" for a program folder, "none" otherwise.
function(rank_of folder out)
  list(FIND layers ${folder} r)
  if(r EQUAL -1)
    list(FIND programs ${folder} p)
    if(p EQUAL -1)
      set(r none)
    else()
      set(r program)
    endif()
  endif()
  set(${out} ${r} PARENT_SCOPE)
endfunction()

# Whether `from` may use `to`; `what` is the included header or the linked folder.
function(may_use from to what exceptions_list out)
  rank_of(${from} rf)
  rank_of(${to} rt)
  set(ok FALSE)
  if(from STREQUAL to)
    set(ok TRUE)
  elseif(rt STREQUAL "none" OR rt STREQUAL "program")
    # A program folder, tools/, tests or a folder off the map: only by an exception.
    if("${from}:${what}" IN_LIST exceptions_list)
      set(ok TRUE)
    endif()
  elseif(rf STREQUAL "none" OR rf STREQUAL "program" OR rt LESS rf)
    # Programs and tools use every layer; a layer uses the ones below it.
    set(ok TRUE)
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${folder})
    continue()
  endif()
  rank_of(${folder} r)
  if(r STREQUAL "none")
    list(APPEND errors "src/${folder} is not on the map of layers (cmake/check_layers.cmake)")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
foreach(source ${sources})
  string(REGEX MATCH "^(src/)?([^/]+)/" _ ${source})
  set(from ${CMAKE_MATCH_2})
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    if(NOT line MATCHES "\"(([^/\"]+)/[^\"]+)\"")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    set(to ${CMAKE_MATCH_2})
    if(from STREQUAL "tools" AND to STREQUAL "tools")
      continue()
    endif()
    may_use(${from} ${to} ${header} "${exceptions}" ok)
    if(NOT ok)
      list(APPEND errors "${source} includes ${header}")
    endif()
  endforeach()
endforeach()

# One line per library: "grax_<folder> grax_<dep> ...".
if(LINKS)
  file(STRINGS ${LINKS} libraries)
  foreach(library ${libraries})
    string(REPLACE " " ";" names "${library}")
    list(POP_FRONT names target)
    string(REGEX REPLACE "^grax_" "" from ${target})
    foreach(dep ${names})
      string(REGEX REPLACE "^grax_" "" to ${dep})
      may_use(${from} ${to} ${to} "${link_exceptions}" ok)
      if(NOT ok)
        list(APPEND errors "${target} links ${dep}")
      endif()
    endforeach()
  endforeach()
endif()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Layer rules broken:\n  ${text}")
endif()
message(STATUS "Layers kept: ${SOURCE_DIR}")
