# Fails when a file named in LIST_FILE includes a platform header (SDL, SDL_ttf, SDL_mixer,
# fontconfig) or a header of the SDL backend (engine/sdl/); touches STAMP otherwise.
# Usage: cmake -DLIST_FILE=... -DSTAMP=... -P check_layer_includes.cmake
file(STRINGS ${LIST_FILE} files)
set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL[^\">]*|SDL2/[^\">]*|fontconfig/[^\">]*|engine/sdl/[^\">]*)[\">]")
set(failures "")
foreach(file ${files})
  file(STRINGS ${file} hits REGEX "${forbidden}")
  foreach(hit ${hits})
    string(STRIP "${hit}" hit)
    string(APPEND failures "\n  ${file}: ${hit}")
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "These files reach the platform, which their layer must not:${failures}")
endif()
file(TOUCH ${STAMP})
