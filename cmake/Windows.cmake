# The Windows executable's shell resources: the icon (six PNG-coded sizes, painted by the
# picture generator and packed by icoutils' icotool into icons/icon.ico) and the version
# record. The program links statically (the C++ runtime, winpthreads and every library), so
# tumblecrag.exe needs no DLL beside it.
find_program(TUMBLECRAG_ICOTOOL icotool REQUIRED)

set(_tc_icon_sizes 16 24 32 48 64 256)
set(_tc_icon_pngs)
foreach(size ${_tc_icon_sizes})
  set(_tc_png ${CMAKE_BINARY_DIR}/icons/${size}x${size}.png)
  add_custom_command(
    OUTPUT ${_tc_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND gen_images --app-icon ${size} ${_tc_png}
    DEPENDS gen_images
    COMMENT "Painting the ${size} px icon"
    VERBATIM)
  list(APPEND _tc_icon_pngs -r ${_tc_png})
endforeach()
set(TUMBLECRAG_ICO ${CMAKE_BINARY_DIR}/icons/icon.ico)
string(REPLACE "-r;" "" _tc_icon_files "${_tc_icon_pngs}")
add_custom_command(
  OUTPUT ${TUMBLECRAG_ICO}
  # -r keeps each picture PNG-coded inside the icon file.
  COMMAND ${TUMBLECRAG_ICOTOOL} -c -o ${TUMBLECRAG_ICO} ${_tc_icon_pngs}
  DEPENDS ${_tc_icon_files}
  COMMENT "Packing icons/icon.ico"
  VERBATIM)

string(REPLACE "." "," _tc_version_commas "${PROJECT_VERSION}")
set(_tc_rc ${CMAKE_BINARY_DIR}/tumblecrag.rc)
file(CONFIGURE OUTPUT ${_tc_rc} CONTENT "\
#include <winver.h>
1 ICON \"${TUMBLECRAG_ICO}\"
1 VERSIONINFO
FILEVERSION ${_tc_version_commas},0
PRODUCTVERSION ${_tc_version_commas},0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"CompanyName\", \"tumblecrag\"
      VALUE \"FileDescription\", \"Tumblecrag\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"tumblecrag\"
      VALUE \"OriginalFilename\", \"tumblecrag.exe\"
      VALUE \"ProductName\", \"tumblecrag\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x0409, 1200
  END
END
")
set_source_files_properties(${_tc_rc} PROPERTIES OBJECT_DEPENDS ${TUMBLECRAG_ICO})
target_sources(tumblecrag PRIVATE ${_tc_rc})
# Windowed (no console of its own: the program attaches to the one it was started from), and
# nothing from the MinGW runtime left to a DLL.
target_compile_definitions(tumblecrag PRIVATE TUMBLECRAG_VERSION="${PROJECT_VERSION}")
target_link_options(tumblecrag PRIVATE -mwindows -static -static-libgcc -static-libstdc++)
add_custom_target(tumblecrag_icons ALL DEPENDS ${TUMBLECRAG_ICO})
