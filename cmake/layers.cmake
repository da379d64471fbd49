# The layer rules the build enforces: the engine core and the game reach no platform library.
# minegrid_check_core_links fails the configure step when a core target links or includes one;
# minegrid_add_layer_check adds a target that fails the build when a file of the layer includes
# an SDL, SDL_ttf, SDL_mixer or fontconfig header or one of engine/sdl/.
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

# name: the check target; globs: the files of the layer (a list of glob expressions).
function(minegrid_add_layer_check name globs)
  file(GLOB files CONFIGURE_DEPENDS ${globs})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.files)
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${list_file} "${lines}\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DLIST_FILE=${list_file} -DSTAMP=${stamp}
                             -P ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake
                     DEPENDS ${files} ${list_file} ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake
                     COMMENT "Checking that ${name} files include no platform header"
                     VERBATIM)
  add_custom_target(${name} DEPENDS ${stamp})
endfunction()
