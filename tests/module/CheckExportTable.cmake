# Fails unless the DLL's export table holds exactly the module's exports: the
# host's names, written out here on their own rather than taken from the
# export list that the module-definition file is made from.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<qvxerces.dll> -P CheckExportTable.cmake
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

# The rows of "[Ordinal/Name Pointer] Table": "\t[   0] DllCanUnloadNow".
objdump_lines_from("[Ordinal/Name Pointer] Table" "has no export name table" lines)
list(REMOVE_AT lines 0)
set(exported "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[ \t]*\\[ *[0-9]+\\] ([A-Za-z_][A-Za-z0-9_@]*)$")
    break()
  endif()
  list(APPEND exported "${CMAKE_MATCH_1}")
endforeach()
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported}\nnot\n  ${expected}")
endif()
