# cmake -DNM=nm -DMODULE=module.so -DRUNTIME=libstdc++.a -DOUT=list.ld -P runtime_symbols.cmake
#
# Writes a linker script that names, as EXTERN, every symbol the module
# leaves undefined and the C++ runtime archive defines: linked with
# it, the program holds (and exports) all of the runtime that the module
# takes from it.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE undefined
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NM} -g --defined-only ${RUNTIME} OUTPUT_VARIABLE defined
                ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" undefined_lines "${undefined}")
string(REGEX MATCHALL "[^\n]+" defined_lines "${defined}")
set(runtime "")
foreach(line IN LISTS defined_lines)
  if(line MATCHES "^[0-9a-f]+ [TWDBRVui] ([^ ]+)$")
    list(APPEND runtime ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES runtime)
set(script "/* The C++ runtime of the module, generated. */\n")
set(count 0)
foreach(line IN LISTS undefined_lines)
  if(line MATCHES "U ([^ @]+)")
    set(name ${CMAKE_MATCH_1})
    if(name IN_LIST runtime)
      string(APPEND script "EXTERN(${name})\n")
      math(EXPR count "${count} + 1")
    endif()
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "the module takes nothing from ${RUNTIME}: is it linked without it?")
endif()
file(WRITE ${OUT} "${script}")
