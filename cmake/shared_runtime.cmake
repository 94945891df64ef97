# One C++ runtime for a program and the modules it loads: the program links
# libstdc++ in statically and exports it, a module links none and takes the
# program's.  libgcc_s stays shared, so that both have one unwinder.
#
#   quorvan_module_uses_program_runtime(my_module)
#   quorvan_program_carries_runtime(my_program my_module)

function(quorvan_module_uses_program_runtime module)
  target_link_options(${module} PRIVATE -nodefaultlibs)
  target_link_libraries(${module} PRIVATE gcc_s gcc c m)
endfunction()

# The program holds every libstdc++ symbol the module uses, pulled in by a
# generated linker script of EXTERN lines, and exports them with the rest.
function(quorvan_program_carries_runtime program module)
  target_link_options(${program} PRIVATE -static-libstdc++)
  set_target_properties(${program} PROPERTIES ENABLE_EXPORTS ON)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE archive OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${module}-runtime.ld)
  add_custom_command(
    OUTPUT ${list}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DMODULE=$<TARGET_FILE:${module}>
            -DRUNTIME=${archive} -DOUT=${list} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/runtime_symbols.cmake
    DEPENDS ${module} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/runtime_symbols.cmake
    COMMENT "The C++ runtime symbols of ${module}")
  add_custom_target(${program}_runtime_list DEPENDS ${list})
  add_dependencies(${program} ${program}_runtime_list)
  target_link_options(${program} PRIVATE ${list})
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${list})
endfunction()
