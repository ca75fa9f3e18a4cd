# The game for the browser: the same game, session, run modes and platform code as the
# desktop, with the page's own files (src/platform/web, src/files/web) in place of the
# desktop's files of the same names (cmake/PlatformSources.cmake), linked against SDL2 and its libraries
# built for the browser from Debian's sources (scripts/build-web.sh gives their prefix in
# CMAKE_PREFIX_PATH). The desktop build made the asset streams (TUMBLECRAG_NATIVE_BUILD) and
# the tools (TUMBLECRAG_HOST_TOOLS).
set(WEB_PREFIX ${CMAKE_PREFIX_PATH})
find_package(SDL2 REQUIRED CONFIG)
# SDL2_ttf's static package asks for harfbuzz through a find module it does not install.
file(WRITE ${CMAKE_BINARY_DIR}/find-modules/Findharfbuzz.cmake "
find_library(harfbuzz_LIBRARY NAMES harfbuzz)
find_path(harfbuzz_INCLUDE_PATH NAMES hb.h PATH_SUFFIXES harfbuzz)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(harfbuzz REQUIRED_VARS harfbuzz_LIBRARY harfbuzz_INCLUDE_PATH)
if(harfbuzz_FOUND AND NOT TARGET harfbuzz::harfbuzz)
  add_library(harfbuzz::harfbuzz UNKNOWN IMPORTED)
  set_target_properties(harfbuzz::harfbuzz PROPERTIES IMPORTED_LOCATION \"\${harfbuzz_LIBRARY}\"
                        INTERFACE_INCLUDE_DIRECTORIES \"\${harfbuzz_INCLUDE_PATH}\")
endif()
")
list(APPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/find-modules)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

# --- The asset store in two tables: what the first frame needs, and the songs, which the
# page fetches after it.
set(WEB_PACK_DIR ${CMAKE_BINARY_DIR}/asset-pack)
file(STRINGS ${TUMBLECRAG_NATIVE_BUILD}/asset-pack/entries.txt WEB_ENTRIES)
set(WEB_FIRST "")
set(WEB_SONGS "")
set(WEB_STREAMS "")
foreach(line ${WEB_ENTRIES})
  string(REGEX REPLACE "\t.*$" "" key "${line}")
  string(REGEX REPLACE "^[^\t]*\t" "" stream "${line}")
  list(APPEND WEB_STREAMS ${stream})
  if(key MATCHES "/music/")
    string(APPEND WEB_SONGS "${line}\n")
  else()
    string(APPEND WEB_FIRST "${line}\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${WEB_PACK_DIR}/first.txt CONTENT "${WEB_FIRST}")
file(CONFIGURE OUTPUT ${WEB_PACK_DIR}/songs.txt CONTENT "${WEB_SONGS}")
add_custom_command(
  OUTPUT ${WEB_PACK_DIR}/first.bin ${WEB_PACK_DIR}/songs.bin
  COMMAND ${TUMBLECRAG_HOST_TOOLS}/pack_assets bundle ${WEB_PACK_DIR}/first.bin ${WEB_PACK_DIR}/first.txt
  COMMAND ${TUMBLECRAG_HOST_TOOLS}/pack_assets bundle ${WEB_PACK_DIR}/songs.bin ${WEB_PACK_DIR}/songs.txt
  DEPENDS ${WEB_STREAMS} ${WEB_PACK_DIR}/first.txt ${WEB_PACK_DIR}/songs.txt
  COMMENT "Packing the page's asset tables"
  VERBATIM)
add_custom_target(web_asset_tables DEPENDS ${WEB_PACK_DIR}/first.bin ${WEB_PACK_DIR}/songs.bin)

# --- The game's side of a board, as the page has it (src/boardclient/web).
add_library(tumblecrag_boardclient STATIC ${CMAKE_SOURCE_DIR}/src/boardclient/web/BoardClient.cpp)
target_include_directories(tumblecrag_boardclient PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tumblecrag_boardclient PUBLIC tumblecrag_files)

# --- The platform library and the page's program.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
tumblecrag_platform_sources(PLATFORM_SOURCES)
# The program's own objects: main, and the math functions that must win over the C library's.
set(WEB_PROGRAM_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/PageMain.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/ExactMath.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${WEB_PROGRAM_SOURCES})
add_library(tumblecrag_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(tumblecrag_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tumblecrag_platform PUBLIC
  tumblecrag_boardclient tumblecrag_runmode tumblecrag_session tumblecrag_png tumblecrag_headless
  SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static
  ${WEB_PREFIX}/lib/libharfbuzz.a ${WEB_PREFIX}/lib/libfreetype.a ${WEB_PREFIX}/lib/libvorbisfile.a ${WEB_PREFIX}/lib/libvorbis.a ${WEB_PREFIX}/lib/libogg.a
  ${WEB_PREFIX}/lib/libbrotlidec.a)
target_include_directories(tumblecrag_platform PUBLIC ${WEB_PREFIX}/include)

# Named in a file: a "$" on the command line would be the shell's.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-runtime-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_executable(tumblecrag ${WEB_PROGRAM_SOURCES})
target_link_libraries(tumblecrag PRIVATE tumblecrag_platform)
add_dependencies(tumblecrag web_asset_tables)
target_link_options(tumblecrag PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,cwrap,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # What SDL's browser code calls in the runtime (emscripten's own SDL2 port asks for the same);
  # autoResumeAudioContext starts the sound at the page's first key or click.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-runtime-functions.json
  --preload-file ${WEB_PACK_DIR}/first.bin@/assets/first.bin)
