# Fails unless the DLL's export table holds exactly the module's exports (the
# host's names, written out here on their own rather than taken from the
# export list), each at the ordinal that the module-definition file
# DEFINITIONS fixes for it.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<qvxerces.dll> -DDEFINITIONS=<qvxerces.def> -P CheckExportTable.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ObjdumpSection.cmake)

set(expected
  QV_SetObjectFactory
  QV_GetAnsiEncoding QV_GetLocale QV_SetLocale QV_GetDefaultEncoding QV_GetSupportedEncodings
  QV_IsEncodingSupported QV_StringToFileEncoded
  QV_CreateXMLTrace
  DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer
  QV_CreateXMLDOMDocument
  QV_ConvertNodeToAttr QV_ConvertNodeToDocument QV_ConvertNodeToDocumentType QV_ConvertNodeToElement
  QV_ConvertNodeToText QV_ConvertAttrToNode QV_ConvertCDATASectionToNode QV_ConvertCommentToNode
  QV_ConvertDocumentTypeToNode QV_ConvertElementToNode QV_ConvertProcessingInstructionToNode
  QV_ConvertTextToNode
  QV_CreateXMLSAXParser)
list(SORT expected)

# name -> ordinal, as the module-definition file fixes them.
file(STRINGS "${DEFINITIONS}" entries REGEX "^[ \t]+[A-Za-z_][A-Za-z0-9_]* @[0-9]+")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^[ \t]+([A-Za-z_][A-Za-z0-9_]*) @([0-9]+)" matched "${entry}")
  set("fixed_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
endforeach()

objdump_lines_from("Export Address Table -- Ordinal Base" "has no export address table" lines)
list(GET lines 0 heading)
if(NOT heading MATCHES "Ordinal Base ([0-9]+)")
  message(FATAL_ERROR "no ordinal base in: ${heading}")
endif()
set(base "${CMAKE_MATCH_1}")

# The rows of "[Ordinal/Name Pointer] Table": "\t[   0] DllCanUnloadNow", the
# number the entry of the export address table (ordinal less the base).
objdump_lines_from("[Ordinal/Name Pointer] Table" "has no export name table" lines)
list(REMOVE_AT lines 0)
set(exported "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[ \t]*\\[ *([0-9]+)\\] ([A-Za-z_][A-Za-z0-9_@]*)$")
    break()
  endif()
  set(name "${CMAKE_MATCH_2}")
  math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
  if(NOT DEFINED "fixed_${name}" OR NOT ordinal EQUAL "${fixed_${name}}")
    message(FATAL_ERROR "${LIBRARY} exports ${name} at ordinal ${ordinal}, not at the fixed ${fixed_${name}}")
  endif()
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported}\nnot\n  ${expected}")
endif()
