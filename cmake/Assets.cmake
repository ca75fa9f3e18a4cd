# The game's pictures and sounds, painted and synthesised by our own tools while building.
#
# Defines:
#   tumblecrag_generated_assets        custom target that makes every file below
#   TUMBLECRAG_GENERATED_ASSET_DIR     ${CMAKE_BINARY_DIR}/assets-gen, mirroring the store keys
#                                      (assets/images/..., assets/audio/..., native/...)
#   TUMBLECRAG_GENERATED_ASSET_FILES   every generated file, for DEPENDS
include_guard(GLOBAL)

get_filename_component(_tc_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_package(PkgConfig REQUIRED)
pkg_check_modules(TC_GEN_SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)

set(TUMBLECRAG_GENERATED_ASSET_DIR ${CMAKE_BINARY_DIR}/assets-gen)
set(TUMBLECRAG_LEGEND_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    CACHE FILEPATH "Bold sans face for the keycap legends (Debian fonts-dejavu-core)")

# The generators run on every build of the assets, so they are always optimised, and never
# instrumented even in a sanitizer build (their output does not depend on it).
function(tumblecrag_asset_tool name)
  tumblecrag_host_tool(${name} built ${ARGN})
  if(NOT built)
    return()
  endif()
  target_include_directories(${name} PRIVATE ${_tc_root}/tools)
  set_property(TARGET ${name} PROPERTY COMPILE_OPTIONS ${TUMBLECRAG_WARNINGS} -O2)
  set_property(TARGET ${name} PROPERTY LINK_OPTIONS "")
endfunction()

# ---- Pictures
tumblecrag_asset_tool(gen_images ${_tc_root}/tools/gen_images.cpp)
if(NOT CMAKE_CROSSCOMPILING)
  target_link_libraries(gen_images PRIVATE PkgConfig::TC_GEN_SDL2_TTF tumblecrag_png)
  target_compile_definitions(gen_images PRIVATE TUMBLECRAG_LEGEND_FONT="${TUMBLECRAG_LEGEND_FONT}")
endif()

set(TUMBLECRAG_KEY_PICTURE_NAMES
  0 1 2 3 4 5 6 7 8 9 10 11 12
  A B C D E F G H I J K L M N O P Q R S T U V W X Y Z
  F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12
  Alt Arrow_Down Arrow_Left Arrow_Right Arrow_Up Asterisk Backspace Backspace_Alt
  Bracket_Left Bracket_Right Caps_Lock Command Ctrl Del End Enter Enter_Alt Enter_Tall Esc
  Home Insert Mark_Left Mark_Right Minus Mouse_Left Mouse_Middle Mouse_Right Mouse_Simple
  Num_Lock Page_Down Page_Up Plus Plus_Tall Print_Screen Question Quote Semicolon Shift
  Shift_Alt Slash Space Tab Tilda Win)

set(_tc_images_dir ${TUMBLECRAG_GENERATED_ASSET_DIR}/assets/images)
set(_tc_picture_files)
foreach(p grid hookDisabled hookEnabled pickaxeDisabled pickaxeEnabled redFlag sign warn warnGrey)
  list(APPEND _tc_picture_files ${_tc_images_dir}/${p}.png)
endforeach()
foreach(k ${TUMBLECRAG_KEY_PICTURE_NAMES})
  list(APPEND _tc_picture_files ${_tc_images_dir}/keys/${k}_Key_Dark.png)
endforeach()
list(APPEND _tc_picture_files
  ${TUMBLECRAG_GENERATED_ASSET_DIR}/native/icon.png
  ${TUMBLECRAG_GENERATED_ASSET_DIR}/native/arrow.png)

add_custom_command(
  OUTPUT ${_tc_picture_files}
  COMMAND gen_images ${TUMBLECRAG_GENERATED_ASSET_DIR} ${TUMBLECRAG_LEGEND_FONT}
  DEPENDS gen_images ${TUMBLECRAG_LEGEND_FONT}
  COMMENT "Painting the pictures"
  VERBATIM)

# ---- Sounds: the effects in one run, each song in its own so that two cores share them.
tumblecrag_asset_tool(gen_audio ${_tc_root}/tools/gen_audio.cpp)

set(_tc_audio_dir ${TUMBLECRAG_GENERATED_ASSET_DIR}/assets/audio)
set(_tc_effect_files)
foreach(e break hook hookHit hurt jump menu powerup wallJump)
  list(APPEND _tc_effect_files ${_tc_audio_dir}/${e}.wav)
endforeach()
add_custom_command(
  OUTPUT ${_tc_effect_files}
  COMMAND gen_audio ${TUMBLECRAG_GENERATED_ASSET_DIR} effects
  DEPENDS gen_audio
  COMMENT "Synthesising the sound effects"
  VERBATIM)

set(_tc_song_files)
foreach(n RANGE 1 10)
  set(_song ${_tc_audio_dir}/music/song${n}.WAV)
  add_custom_command(
    OUTPUT ${_song}
    COMMAND gen_audio ${TUMBLECRAG_GENERATED_ASSET_DIR} song ${n}
    DEPENDS gen_audio
    COMMENT "Composing song ${n}"
    VERBATIM)
  list(APPEND _tc_song_files ${_song})
endforeach()

set(TUMBLECRAG_GENERATED_ASSET_FILES ${_tc_picture_files} ${_tc_effect_files} ${_tc_song_files})

add_custom_target(tumblecrag_generated_assets ALL DEPENDS ${TUMBLECRAG_GENERATED_ASSET_FILES})
