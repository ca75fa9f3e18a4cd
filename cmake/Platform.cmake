# The native platform: the asset store packed into the executable, the SDL window, input,
# audio and clipboard, and the `tumblecrag` executable itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)

# --- The asset store ----------------------------------------------------------------------
# Three roots, all mirroring the store's keys: the committed files under assets/ (the text
# face and its licence), the pictures and sounds our generators make at build time, and the
# level folder levels/.
include(${CMAKE_SOURCE_DIR}/cmake/Assets.cmake)

tumblecrag_host_tool(pack_assets built tools/pack_assets.cpp)
if(built)
  target_link_libraries(pack_assets PRIVATE PkgConfig::BROTLI)
  # The songs are large: the packer runs optimised even in a Debug build.
  target_compile_options(pack_assets PRIVATE -O2)
endif()

set(ASSET_PACK_DIR ${CMAKE_BINARY_DIR}/asset-pack)
set(ASSET_LIST "")
set(ASSET_STREAMS "")

# Compresses one file on its own, so a build redoes only what changed and two cores share
# the songs. `root` is the folder the key is relative to.
function(tumblecrag_pack_file root file)
  file(RELATIVE_PATH rel ${root} ${file})
  set(out ${ASSET_PACK_DIR}/streams/${rel}.br)
  get_filename_component(outDir ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outDir}
    COMMAND pack_assets compress ${file} ${out}
    DEPENDS pack_assets ${file} ${ARGN}
    COMMENT "Compressing /${rel}"
    VERBATIM)
  set(ASSET_LIST "${ASSET_LIST}/${rel}\t${out}\n" PARENT_SCOPE)
  set(ASSET_STREAMS ${ASSET_STREAMS} ${out} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE COMMITTED_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
foreach(f ${COMMITTED_ASSETS})
  tumblecrag_pack_file(${CMAKE_SOURCE_DIR}/assets ${f})
endforeach()
foreach(f ${TUMBLECRAG_GENERATED_ASSET_FILES})
  tumblecrag_pack_file(${TUMBLECRAG_GENERATED_ASSET_DIR} ${f})
endforeach()
# The level folder travels as it is, under /levels/: the game reads its index and tables at start.
file(GLOB_RECURSE LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/levels/*)
foreach(f ${LEVEL_FILES})
  tumblecrag_pack_file(${CMAKE_SOURCE_DIR} ${f})
endforeach()

file(CONFIGURE OUTPUT ${ASSET_PACK_DIR}/entries.txt CONTENT "${ASSET_LIST}")
# Every stream compressed, for the page's build, which packs them in tables of its own.
add_custom_target(asset_streams DEPENDS ${ASSET_STREAMS})
set(ASSET_STORE ${ASSET_PACK_DIR}/assets.bin)
add_custom_command(
  OUTPUT ${ASSET_STORE}
  COMMAND pack_assets bundle ${ASSET_STORE} ${ASSET_PACK_DIR}/entries.txt
  DEPENDS pack_assets ${ASSET_STREAMS} ${ASSET_PACK_DIR}/entries.txt
  COMMENT "Packing the asset store"
  VERBATIM)

# The store enters the program through the assembler's .incbin: the bytes go straight from
# the packed file into an object file, without a source array for the compiler to chew on.
set(ASSET_BLOB_S ${ASSET_PACK_DIR}/asset_blob.S)
if(WIN32)
  # A read-only data section of the PE file; no stack note there.
  set(_tc_blob_section ".section .rdata$tumblecrag_assets,\"dr\"")
  set(_tc_blob_end "")
else()
  set(_tc_blob_section ".section .rodata.tumblecrag_assets,\"a\"")
  set(_tc_blob_end "    .section .note.GNU-stack,\"\",@progbits\n")
endif()
file(CONFIGURE OUTPUT ${ASSET_BLOB_S} CONTENT "\
    ${_tc_blob_section}
    .globl tumblecrag_asset_blob
    .globl tumblecrag_asset_blob_end
    .balign 16
tumblecrag_asset_blob:
    .incbin \"${ASSET_STORE}\"
tumblecrag_asset_blob_end:
${_tc_blob_end}")
set(ASSET_BLOB_O ${ASSET_PACK_DIR}/asset_blob.o)
add_custom_command(
  OUTPUT ${ASSET_BLOB_O}
  COMMAND ${CMAKE_CXX_COMPILER} -c ${ASSET_BLOB_S} -o ${ASSET_BLOB_O}
  DEPENDS ${ASSET_BLOB_S} ${ASSET_STORE}
  COMMENT "Embedding the asset store"
  VERBATIM)

# --- The platform library and the executable ----------------------------------------------
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
tumblecrag_platform_sources(PLATFORM_SOURCES)
add_library(tumblecrag_platform STATIC ${PLATFORM_SOURCES} ${ASSET_BLOB_O})
target_include_directories(tumblecrag_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The window shares the run modes' parts and the session with the headless driver, but
# never includes the headless driver itself.
find_package(Threads REQUIRED)
target_link_libraries(tumblecrag_platform PUBLIC tumblecrag_boardclient
  tumblecrag_runmode tumblecrag_session tumblecrag_png Threads::Threads
  PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER PkgConfig::BROTLI)

add_executable(tumblecrag src/app/main.cpp)
target_link_libraries(tumblecrag PRIVATE tumblecrag_platform tumblecrag_headless)
