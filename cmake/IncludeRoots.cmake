# Each library target publishes an include root of its own in the build tree, holding links to
# the headers of its folder only (not the folder's subfolders). A target sees its own root and
# the roots of the targets it links, so an include of a folder outside its layer finds no file
# and fails to compile.
set(TOVALIN_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# tovalin_publish_headers(<target> <folder>): the headers directly in <folder> (relative to the
# source root) become <root>/<folder>/<name>.h, and <root> the target's public include directory.
function(tovalin_publish_headers target folder)
  set(root ${TOVALIN_INCLUDE_ROOTS}/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  # Rebuilt on every configure, so a removed or renamed header leaves no stale link behind.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# tovalin_publish_tree(<target> <folder>): the whole of <folder>, subfolders included, for the
# test and benchmark support that sits outside the layers.
function(tovalin_publish_tree target folder)
  set(root ${TOVALIN_INCLUDE_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
