# qvx_export_list(<target> <list header>): links the shared library <target>
# with a version script that exports exactly the functions of the export list
# in <list header> (QVXML_EXPORT_LIST, each entry opening a line with
# "X(name,") in one version node, QVXERCES_<major>, and keeps every other
# symbol local. The script is made at configure time into the build folder;
# editing the header configures again. Its path is the target's
# QVX_VERSION_SCRIPT property, for the checks of the exports. On Windows the
# exports and their fixed ordinals are resources/qvxerces.def's, checked
# against the list.
function(qvx_export_list target header)
  cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")

  # The list's definition: its #define and every line that a backslash
  # continues. (Read whole, since a list of lines would take each closing
  # backslash for an escape.)
  file(READ "${header}" text)
  string(REGEX MATCH "#define QVXML_EXPORT_LIST\\(X\\)[^\n]*\\\\\n([^\n]*\\\\\n)*[^\n]*" list_text "${text}")
  # The opening of each entry, up to the comma after its name.
  string(REGEX MATCHALL "\n[ \t]*X\\([^,\n\\\\]*,?" openings "${list_text}")
  set(names "")
  foreach(opening IN LISTS openings)
    if(NOT opening MATCHES "X\\(([A-Za-z_][A-Za-z0-9_]*),$")
      string(STRIP "${opening}" opening)
      message(FATAL_ERROR "${header}: an entry of QVXML_EXPORT_LIST must open with its name and a comma: ${opening}")
    endif()
    if(CMAKE_MATCH_1 IN_LIST names)
      message(FATAL_ERROR "${header}: ${CMAKE_MATCH_1} is listed twice")
    endif()
    list(APPEND names "${CMAKE_MATCH_1}")
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${header} defines no QVXML_EXPORT_LIST entries")
  endif()

  if(WIN32)
    # On Windows the exports are the module-definition file's, each at the
    # ordinal written there: checked here against the list, both ways.
    set(definitions "${CMAKE_CURRENT_SOURCE_DIR}/resources/qvxerces.def")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${definitions}")
    file(STRINGS "${definitions}" entries REGEX "^[ \t]+[A-Za-z_]")
    set(defined "")
    set(ordinals "")
    foreach(entry IN LISTS entries)
      if(NOT entry MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*) @([1-9][0-9]*)( PRIVATE)?$")
        message(FATAL_ERROR "${definitions}: an export is written \"name @ordinal\" (PRIVATE after it for a COM entry point): ${entry}")
      endif()
      if(CMAKE_MATCH_2 IN_LIST ordinals)
        message(FATAL_ERROR "${definitions}: ordinal ${CMAKE_MATCH_2} is given twice")
      endif()
      list(APPEND defined "${CMAKE_MATCH_1}")
      list(APPEND ordinals "${CMAKE_MATCH_2}")
    endforeach()
    foreach(name IN LISTS names)
      if(NOT name IN_LIST defined)
        message(FATAL_ERROR "${definitions}: ${name} of the export list has no ordinal; give it the next free one")
      endif()
    endforeach()
    foreach(name IN LISTS defined)
      if(NOT name IN_LIST names)
        message(FATAL_ERROR "${definitions}: ${name} is not in the export list of ${header}")
      endif()
    endforeach()
    target_sources(${target} PRIVATE "${definitions}")
    set_property(TARGET ${target} PROPERTY QVX_MODULE_DEFINITIONS "${definitions}")
    return()
  endif()

  set(global_names "")
  foreach(name IN LISTS names)
    string(APPEND global_names "    ${name};\n")
  endforeach()
  cmake_path(GET header FILENAME header_name)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
  # file(CONFIGURE) rewrites the script only when it changes, so configuring
  # again does not relink the library.
  file(CONFIGURE OUTPUT "${script}" @ONLY CONTENT
"/* Made from @header_name@ at configure time; edit the list there. */
QVXERCES_@PROJECT_VERSION_MAJOR@ {
  global:
@global_names@  local:
    *;
};
")

  target_link_options(${target} PRIVATE "-Wl,--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
  set_property(TARGET ${target} PROPERTY QVX_VERSION_SCRIPT "${script}")
endfunction()
