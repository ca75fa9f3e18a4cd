# Installing the game as a Linux desktop and a distribution expect it, and its Debian package.
#
#   cmake --install build --prefix /usr            (DESTDIR=... is honoured)
#   cd build && cpack -G DEB
#
# Every destination is relative to the install prefix. On Debian's layout the executable
# goes to games/ (/usr/games); -DCMAKE_INSTALL_BINDIR=bin gives the usual bin/ instead.
# The rest: the desktop entry, the icons in the hicolor theme, the AppStream metainfo, the
# manual page in section 6, and the licences and changelog under the documentation folder.
include_guard(GLOBAL)
if(NOT TARGET tumblecrag)
  return()
endif()

# A -D given on the command line is left for GNUInstallDirs to take as it is.
if(NOT DEFINED CACHE{CMAKE_INSTALL_BINDIR})
  set(CMAKE_INSTALL_BINDIR games CACHE PATH "User executables (games, as on Debian)")
endif()
include(GNUInstallDirs)

set(TUMBLECRAG_APP_ID com.TBCG.dev)
set(_tc_dist ${CMAKE_SOURCE_DIR}/dist)

# ---- The version: CMake's project version is the one the executable prints. The newest
# release of the metainfo file and of the changelog must name it, and the metainfo's date is
# the release date the manual page shows.
target_compile_definitions(tumblecrag PRIVATE TUMBLECRAG_VERSION="${PROJECT_VERSION}")
if(TARGET app_tests)
  target_compile_definitions(app_tests PRIVATE TUMBLECRAG_PROJECT_VERSION="${PROJECT_VERSION}")
endif()

set(_tc_metainfo ${_tc_dist}/${TUMBLECRAG_APP_ID}.metainfo.xml)
set(_tc_changelog ${_tc_dist}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_tc_metainfo} ${_tc_changelog})
file(READ ${_tc_metainfo} _tc_text)
if(NOT _tc_text MATCHES "<release version=\"([^\"]+)\" date=\"([0-9-]+)\"")
  message(FATAL_ERROR "${_tc_metainfo} has no <release version=... date=...>")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest release in ${_tc_metainfo} is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(TUMBLECRAG_RELEASE_DATE ${CMAKE_MATCH_2})
file(STRINGS ${_tc_changelog} _tc_first LIMIT_COUNT 1)
if(NOT _tc_first MATCHES "^tumblecrag \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "The newest entry of ${_tc_changelog} is not version ${PROJECT_VERSION}: ${_tc_first}")
endif()

# ---- The executable
install(TARGETS tumblecrag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- The icons: painted by the picture generator at each size the icon theme asks for.
set(TUMBLECRAG_ICON_SIZES 16 32 48 64 128 256)
set(_tc_icons)
foreach(size ${TUMBLECRAG_ICON_SIZES})
  set(_tc_icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${TUMBLECRAG_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_tc_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND gen_images --app-icon ${size} ${_tc_icon}
    DEPENDS gen_images
    COMMENT "Painting the ${size} px icon"
    VERBATIM)
  list(APPEND _tc_icons ${_tc_icon})
  install(FILES ${_tc_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# ---- The manual page: its synopsis and options are the executable's own --help, its
# controls the README's key table; it is written again whenever either changes.
tumblecrag_asset_tool(man_page ${CMAKE_SOURCE_DIR}/tools/man_page.cpp)
target_include_directories(man_page PRIVATE ${CMAKE_SOURCE_DIR}/src/game)
set(_tc_man ${CMAKE_BINARY_DIR}/man/tumblecrag.6)
add_custom_command(
  OUTPUT ${_tc_man}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND man_page $<TARGET_FILE:tumblecrag> ${_tc_dist}/tumblecrag.6.in ${CMAKE_SOURCE_DIR}/README.md
          ${_tc_man} ${PROJECT_VERSION} ${TUMBLECRAG_RELEASE_DATE}
  COMMAND gzip -9nkf ${_tc_man}
  DEPENDS man_page tumblecrag ${_tc_dist}/tumblecrag.6.in ${CMAKE_SOURCE_DIR}/README.md
  COMMENT "Writing the manual page"
  VERBATIM)

# ---- The changelog, compressed without a time stamp so that every build gives the same bytes.
set(_tc_changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${_tc_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E copy ${_tc_changelog} ${CMAKE_BINARY_DIR}/doc/changelog
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${_tc_changelog}
  VERBATIM)

# Everything the install takes, the game included. `cmake --install` and cpack take what the
# build has made without building the rest of the tree (tests, benchmarks) first.
add_custom_target(tumblecrag_install_files ALL DEPENDS ${_tc_icons} ${_tc_man}.gz ${_tc_changelog_gz})
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(FILES ${_tc_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_tc_dist}/${TUMBLECRAG_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_tc_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The licences of everything the executable carries: the game's own, and the fonts'.
install(FILES ${_tc_dist}/copyright ${CMAKE_SOURCE_DIR}/assets/native/Liberation-LICENSE.txt
              ${CMAKE_SOURCE_DIR}/assets/native/DejaVu-LICENSE.txt ${_tc_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- The check of the install tree, with the validators the desktops and software centres use.
if(TUMBLECRAG_TESTS)
  string(REPLACE ";" " " _tc_sizes "${TUMBLECRAG_ICON_SIZES}")
  add_test(NAME install_tree
           COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-install-tree.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
                   ${TUMBLECRAG_APP_ID} ${_tc_sizes})
  set_tests_properties(install_tree PROPERTIES TIMEOUT 300)
endif()

# ---- The Debian package: `cpack -G DEB` in the build folder. Its dependencies are read from
# the shared libraries the executable links (dpkg-shlibdeps); the executable is stripped.
set(TUMBLECRAG_PACKAGE_MAINTAINER "The Tumblecrag developers <tumblecrag@users.noreply.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumblecrag)
set(CPACK_PACKAGE_VENDOR "The Tumblecrag developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view platformer on a crag of rock and lava")
set(CPACK_PACKAGE_DESCRIPTION "A small bean-shaped climber makes its way through one large hand-built
level of rock, lava and checkpoints: it runs, jumps, slides down walls and
jumps off them, and once it has found the two grappling hooks it swings and
pulls itself along with the mouse buttons. Lava burns, and the climber comes
back at the last checkpoint it touched.

Everything the game shows or plays is made by its own generators and built
into the executable.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TUMBLECRAG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/")
include(CPack)
