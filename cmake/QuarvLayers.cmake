# The layers of src/ as CMake targets, and the fence that keeps them apart.
#
# quarv_layer(name dir TIER n [USES layer...] [EXPORTS layer...] [ONLY_FOR layer...]
#             [PRIVATE package...])
#   One static library over src/<dir>. Its include root holds its own folder
#   alone (build/layers/<name>/<dir>, a link to src/<dir>), so a layer sees
#   its own headers and those of the layers it uses, nothing else of src/.
#   USES names layers of a lower tier, or of its own tier declared before it:
#   arrows point down. They are the layer's own business: its users see its
#   headers, not those of the layers it uses, except the few of EXPORTS
#   (some of USES) whose types its own headers are made of, as the record
#   files are of the data layer's. ONLY_FOR, when given, names the only
#   layers that may use this one (the terminal: the screens and the mouse).
#   PRIVATE names the packages it links for itself.
#
# quarv_package(target regex)
#   The headers (an #include <...> regex) that belong to a package's target.
#
# quarv_fence(target)
#   Puts a target that is no layer (programs, tools, tests) under the check.
#
# quarv_fence_check()
#   Called once at the end: every build first runs cmake/check_layers.cmake,
#   which fails with the file, the #include and the rule it breaks (the
#   rules are told in README.md, "Layout").

set(QUARV_TIER_NAMES "the bottom" "services" "data" "errors and extensions" "procedures")

function(quarv_layer name dir)
  cmake_parse_arguments(L "" "TIER" "USES;EXPORTS;ONLY_FOR;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
  if(NOT sources)  # a layer whose procedures have not arrived yet
    set(sources ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})

  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})

  foreach(dep ${L_USES})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name} uses ${dep}, which is not declared before it: "
                          "a layer uses only the layers below it (arrows point down)")
    endif()
    get_target_property(tier ${dep} QUARV_TIER)
    if(tier GREATER L_TIER)
      message(FATAL_ERROR "${name} (tier ${L_TIER}) uses ${dep} (tier ${tier}): "
                          "a layer uses only the layers below it (arrows point down)")
    endif()
  endforeach()
  set(own ${L_USES})
  foreach(dep ${L_EXPORTS})
    if(NOT dep IN_LIST L_USES)
      message(FATAL_ERROR "${name} exports ${dep}, which is not one of its USES")
    endif()
    list(REMOVE_ITEM own ${dep})
  endforeach()
  # Private uses reach the link of a static library's users, never their
  # compiler: a user includes what it declares itself.
  target_link_libraries(${name} PUBLIC ${L_EXPORTS} PRIVATE ${own} ${L_PRIVATE})
  set_target_properties(${name} PROPERTIES QUARV_LAYER_DIR ${dir} QUARV_TIER ${L_TIER}
                                           QUARV_EXPORTS "${L_EXPORTS}"
                                           QUARV_ONLY_FOR "${L_ONLY_FOR}")
  set_property(TARGET ${name} PROPERTY QUARV_FILES ${sources} ${headers})
  set_property(GLOBAL APPEND PROPERTY QUARV_LAYERS ${name})
  set_property(GLOBAL APPEND PROPERTY QUARV_FENCED ${name})
endfunction()

function(quarv_package target regex)
  set_property(GLOBAL APPEND PROPERTY QUARV_PACKAGES ${target})
  string(MAKE_C_IDENTIFIER "${target}" id)
  set_property(GLOBAL PROPERTY QUARV_PACKAGE_${id} "${regex}")
endfunction()

function(quarv_fence target)
  set_property(GLOBAL APPEND PROPERTY QUARV_FENCED ${target})
endfunction()

# Writes the manifest that the check reads: per target its files, include
# directories and links; per layer its folder and tier; per package its headers.
function(quarv_fence_check)
  set(m "# Written by cmake/QuarvLayers.cmake: the targets under the layer check.\n")
  string(APPEND m "set(SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\n")
  string(APPEND m "set(TIER_NAMES \"${QUARV_TIER_NAMES}\")\n")
  get_property(layers GLOBAL PROPERTY QUARV_LAYERS)
  get_property(fenced GLOBAL PROPERTY QUARV_FENCED)
  get_property(packages GLOBAL PROPERTY QUARV_PACKAGES)
  string(APPEND m "set(LAYERS \"${layers}\")\nset(TARGETS \"${fenced}\")\n")
  string(APPEND m "set(PACKAGES \"${packages}\")\n")
  foreach(p ${packages})
    string(MAKE_C_IDENTIFIER "${p}" id)
    get_property(regex GLOBAL PROPERTY QUARV_PACKAGE_${id})
    string(APPEND m "set(PACKAGE_${id} [==[${regex}]==])\n")
  endforeach()
  foreach(l ${layers})
    get_target_property(dir ${l} QUARV_LAYER_DIR)
    get_target_property(tier ${l} QUARV_TIER)
    get_target_property(exports ${l} QUARV_EXPORTS)
    string(APPEND m "set(${l}_DIR \"${dir}\")\nset(${l}_TIER ${tier})\n")
    get_target_property(onlyFor ${l} QUARV_ONLY_FOR)
    string(APPEND m "set(${l}_EXPORTS \"${exports}\")\nset(${l}_ONLY_FOR \"${onlyFor}\")\n")
  endforeach()
  set(all_files)
  foreach(t ${fenced})
    get_target_property(files ${t} QUARV_FILES)
    set(follow FALSE)
    if(NOT files)  # a program, a tool or a test: its sources and the headers they reach
      set(follow TRUE)
      get_target_property(srcs ${t} SOURCES)
      get_target_property(srcdir ${t} SOURCE_DIR)
      set(files)
      foreach(s ${srcs})
        get_filename_component(s ${s} ABSOLUTE BASE_DIR ${srcdir})
        list(APPEND files ${s})
      endforeach()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(incdirs ${t} INCLUDE_DIRECTORIES)
    if(NOT links)
      set(links)
    endif()
    if(NOT incdirs)
      set(incdirs)
    endif()
    list(FILTER incdirs EXCLUDE REGEX "^${CMAKE_BINARY_DIR}/layers/")
    string(APPEND m "set(${t}_FILES \"${files}\")\nset(${t}_LINKS \"${links}\")\n")
    string(APPEND m "set(${t}_INCDIRS \"${incdirs}\")\nset(${t}_FOLLOW ${follow})\n")
    get_target_property(lists ${t} SOURCE_DIR)
    string(APPEND m "set(${t}_LISTS \"${lists}/CMakeLists.txt\")\n")
    list(APPEND all_files ${files})
  endforeach()
  set(manifest ${CMAKE_BINARY_DIR}/layer_fence.cmake)
  file(WRITE ${manifest} "${m}")

  # Headers outside the layers that the programs and tests may reach.
  file(GLOB_RECURSE reached CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.h
       ${CMAKE_SOURCE_DIR}/tools/*.h ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/fuzz/*.h)
  set(check ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/layer_fence.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -P ${check}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${check} ${manifest} ${all_files} ${reached}
    COMMENT "Checking the layer fence"
    VERBATIM)
  add_custom_target(layer_fence DEPENDS ${stamp})
  foreach(t ${fenced})
    add_dependencies(${t} layer_fence)
  endforeach()
endfunction()
