# What differs between the systems lives in files of its own: a file in a `windows/` folder
# takes the place of the file of the same name in the folder above it when building for
# Windows, or is added when there is none; the Linux build never compiles those folders.
include_guard(GLOBAL)

# Filters the list named `var` (absolute paths) for the system being built.
function(tumblecrag_platform_sources var)
  set(chosen)
  set(variants)
  foreach(f ${${var}})
    get_filename_component(dir ${f} DIRECTORY)
    get_filename_component(name ${f} NAME)
    get_filename_component(dirName ${dir} NAME)
    if(dirName STREQUAL "windows")
      if(WIN32)
        list(APPEND variants ${f})
      endif()
      continue()
    endif()
    if(WIN32 AND EXISTS ${dir}/windows/${name})
      list(APPEND variants ${dir}/windows/${name})
      continue()
    endif()
    list(APPEND chosen ${f})
  endforeach()
  if(WIN32)
    # The Windows files of a folder globbed without its subfolders.
    foreach(f ${${var}})
      get_filename_component(dir ${f} DIRECTORY)
      file(GLOB extra CONFIGURE_DEPENDS ${dir}/windows/*.cpp)
      list(APPEND variants ${extra})
    endforeach()
    list(REMOVE_DUPLICATES variants)
  endif()
  set(${var} ${chosen} ${variants} PARENT_SCOPE)
endfunction()

# A tool that runs while building (a generator, a packer). Cross-building, the tools of the
# native build named by TUMBLECRAG_HOST_TOOLS run instead: `built` is set to FALSE and the
# target is an imported one standing for the native executable.
function(tumblecrag_host_tool name built)
  if(CMAKE_CROSSCOMPILING)
    if(NOT TUMBLECRAG_HOST_TOOLS)
      message(FATAL_ERROR "cross-building needs TUMBLECRAG_HOST_TOOLS: the native build folder with ${name}")
    endif()
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${TUMBLECRAG_HOST_TOOLS}/${name})
    set(${built} FALSE PARENT_SCOPE)
  else()
    add_executable(${name} ${ARGN})
    set(${built} TRUE PARENT_SCOPE)
  endif()
endfunction()
