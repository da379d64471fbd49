# The browser build's libraries: static WebAssembly builds under MINEGRID_WEB_PREFIX (made by
# scripts/web-deps.sh), under the target names the desktop's package lookups give, so the parts
# link them unchanged. The text and sound libraries are linked in rather than opened at run time.
set(MINEGRID_WEB_PREFIX "" CACHE PATH "Install prefix of the browser build's libraries")
if(NOT EXISTS "${MINEGRID_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "MINEGRID_WEB_PREFIX must name the prefix scripts/web-deps.sh prints")
endif()

# minegrid_web_library(target include-dirs libraries...)
function(minegrid_web_library target includes)
  set(libraries "")
  foreach(name ${ARGN})
    list(APPEND libraries "${MINEGRID_WEB_PREFIX}/lib/lib${name}.a")
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                        INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

set(web_include "${MINEGRID_WEB_PREFIX}/include")
minegrid_web_library(PkgConfig::SDL2 "${web_include}/SDL2;${web_include}" SDL2)
minegrid_web_library(PkgConfig::PNG "${web_include}" png16 z)
minegrid_web_library(PkgConfig::ZLIB "${web_include}" z)
minegrid_web_library(PkgConfig::WEBP "${web_include}" webp)
minegrid_web_library(PkgConfig::JSONCPP "${web_include}" jsoncpp)
minegrid_web_library(pugixml::pugixml "${web_include}" pugixml)
minegrid_web_library(minegrid_web_late_libs "${web_include}/SDL2" SDL2_ttf freetype z SDL2_mixer
                     vorbisfile vorbis ogg)
set(LATE_LIBS_INCLUDE_DIRS "${web_include}/SDL2")
# fast_float is headers only: Debian's copy, seen through a folder of its own so that no other
# header of the system's include folder reaches the WebAssembly build.
set(fast_float_dir "${CMAKE_BINARY_DIR}/fast_float")
file(MAKE_DIRECTORY "${fast_float_dir}")
file(CREATE_LINK /usr/include/fast_float "${fast_float_dir}/fast_float" SYMBOLIC)
add_library(FastFloat::fast_float INTERFACE IMPORTED GLOBAL)
set_target_properties(FastFloat::fast_float PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${fast_float_dir}")
# The page runs on one thread: no worker is started in the browser.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# Debian's emscripten brings libc++ 13, which lacks std::bit_cast.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/host/web/std_compat.h")
# fontconfig is never opened in the browser, but the font backend's matcher builds on its header.
set(fontconfig_dir "${CMAKE_BINARY_DIR}/fontconfig")
file(MAKE_DIRECTORY "${fontconfig_dir}")
file(CREATE_LINK /usr/include/fontconfig "${fontconfig_dir}/fontconfig" SYMBOLIC)
list(APPEND LATE_LIBS_INCLUDE_DIRS "${fontconfig_dir}")
