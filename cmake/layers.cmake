# The layer rules the build enforces. minegrid_check_core_links fails the configure step when a
# core target (engine, game) links or includes a platform library; minegrid_add_layer_check adds
# a target that fails the build when a file of a layer includes what the layer may not reach.
include_guard(GLOBAL)

function(minegrid_check_core_links target)
  set(platform "SDL2|SDL2_ttf|SDL2_mixer|fontconfig|engine_sdl")
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES INCLUDE_DIRECTORIES
                   INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(values ${target} ${property})
    if(NOT values)
      continue()
    endif()
    foreach(value ${values})
      if(value MATCHES "(^|[/:])(${platform})($|[/.:])")
        message(FATAL_ERROR "${target} must not reach a platform library (${property}: ${value})")
      endif()
    endforeach()
  endforeach()
endfunction()

# minegrid_add_layer_check(name globs [PLATFORM] [FORBID prefix...] [ALLOW header...]) adds the
# target `name`, which fails the build when a file matching `globs` (a list of glob expressions)
# includes a platform header (PLATFORM), or a header under one of the FORBID folders that is not
# one of the ALLOW headers. The rules are written to a file beside the check so the script reads
# them as they are, whatever characters they hold.
function(minegrid_add_layer_check name globs)
  cmake_parse_arguments(PARSE_ARGV 2 arg "PLATFORM" "" "FORBID;ALLOW")
  file(GLOB files CONFIGURE_DEPENDS ${globs})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.files)
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${list_file} "${lines}\n")
  set(rules "")
  if(arg_PLATFORM)
    string(APPEND rules "platform\n")
  endif()
  foreach(prefix ${arg_FORBID})
    string(APPEND rules "forbid ${prefix}\n")
  endforeach()
  foreach(header ${arg_ALLOW})
    string(APPEND rules "allow ${header}\n")
  endforeach()
  set(rule_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.rules)
  file(WRITE ${rule_file} "${rules}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DLIST_FILE=${list_file} -DRULE_FILE=${rule_file}
                             -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake
                     DEPENDS ${files} ${list_file} ${rule_file}
                             ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake
                     COMMENT "Checking what ${name} files include"
                     VERBATIM)
  add_custom_target(${name} DEPENDS ${stamp})
endfunction()
