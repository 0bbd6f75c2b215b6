# Fails unless the DLL's export table holds exactly the module's exports: the
# host's names, written out here on their own rather than taken from the
# export list that the module-definition file is made from.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<qvxerces.dll> -P CheckExportTable.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable OBJDUMP LIBRARY)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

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

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}: ${result}")
endif()
# The rows of "[Ordinal/Name Pointer] Table": "\t[   0] DllCanUnloadNow".
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start LESS 0)
  message(FATAL_ERROR "${LIBRARY} has no export name table")
endif()
string(SUBSTRING "${dump}" ${start} -1 dump)
string(REPLACE "\n" ";" lines "${dump}")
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
