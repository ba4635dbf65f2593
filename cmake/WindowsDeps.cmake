# zlib, libpng, SDL2 and wxWidgets (msw) as scripts/windows-deps.sh
# cross-built them, each in a folder of its own, linked statically.
foreach(dep ZLIB PNG SDL2 WX)
  if(NOT ZINTREL_WIN_${dep})
    message(FATAL_ERROR "ZINTREL_WIN_${dep} is not set: configure through scripts/setup.sh windows")
  endif()
endforeach()

# (A wx build tree's own wx-config may be given instead.)
if(NOT wxWidgets_CONFIG_EXECUTABLE)
  set(wxWidgets_CONFIG_EXECUTABLE ${ZINTREL_WIN_WX}/bin/wx-config)
else()
  get_filename_component(wx_tree ${wxWidgets_CONFIG_EXECUTABLE} DIRECTORY)
  get_filename_component(wx_tree ${wx_tree} DIRECTORY)
  list(APPEND CMAKE_FIND_ROOT_PATH ${wx_tree})
endif()
set(wxWidgets_CONFIG_OPTIONS --static=yes)
list(APPEND CMAKE_FIND_ROOT_PATH ${ZINTREL_WIN_WX} ${ZINTREL_WIN_PNG} ${ZINTREL_WIN_ZLIB}
  ${ZINTREL_WIN_SDL2})

add_library(zintrel_sdl2 INTERFACE)
target_include_directories(zintrel_sdl2 SYSTEM INTERFACE ${ZINTREL_WIN_SDL2}/include/SDL2)
target_link_libraries(zintrel_sdl2 INTERFACE ${ZINTREL_WIN_SDL2}/lib/libSDL2.a
  winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 user32 gdi32 kernel32)
add_library(PkgConfig::SDL2 ALIAS zintrel_sdl2)

# One executable with nothing beside it: the C and C++ runtimes and
# winpthreads linked in; a release build carries no symbols.
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
