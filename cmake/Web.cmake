# The browser build (emscripten): WebGL2 through GLES 3.0 headers, HTTP through fetch, saves on
# IndexedDB, no threads. Bullet, SDL2 and GoogleTest come from build/web-deps/prefix
# (scripts/web-deps); the preset points pkg-config and find_package there.

# Exceptions are real exceptions here too (without this a throw aborts the page).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1
  # SDL2 built outside emscripten's ports leaves two JS helpers out otherwise (a file: their
  # names start with $, which no quoting carries through CMake, ninja and the shell).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json)
set(VOODORIA_GL_LIBS "")
set(VOODORIA_PLATFORM_LIBS "")

# The game's page: the .html shell, the .js loader, the .wasm and the content package.
function(voodoria_web_page target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(page ${CMAKE_SOURCE_DIR}/app/web/index.html)
  set(fonts /usr/share/fonts/truetype/dejavu)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -lidbfs.js
    -sMINIFY_HTML=0 -sEXIT_RUNTIME=0 "-sEXPORTED_RUNTIME_METHODS=[callMain]"
    "SHELL:--shell-file ${page}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  # The fonts the game looks for, at the same paths as on Debian.
  foreach(font DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${fonts}/${font}.ttf@${fonts}/${font}.ttf")
  endforeach()
  # Relink when the page or the content changes.
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page} ${content_files})
endfunction()

# Test programs run under node with the real file system (fixtures, temp folders).
function(voodoria_web_test target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  # clang warns about a few things GCC does not; in test code that is no reason to stop.
  target_compile_options(${target} PRIVATE -Wno-error)
endfunction()
