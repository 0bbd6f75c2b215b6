// Every function that qvxerces exports, once: X(name, result type, parameter
// list). Everything else that names the exports is expanded from this list:
// the declarations and PFN_ types of qvxerces/QVXMLExports.h (include that
// header, not this one), the module's version script (cmake/QvxExports.cmake
// reads the names below at configure time), the tests' export table and the
// qvxml host's resolver.
//
// To add an export, add its entry to the list and define the function with
// QVXML_API in the module. An entry opens on a line of its own with its name,
// "X(QV_CreateSomething, HRESULT, (IQV_Something** something))": the version
// script takes each name from the line that starts with "X(".
#pragma once

// The interfaces that the entries name by pointer; their own headers declare
// them.
struct IQV_XMLDOMAttr;
struct IQV_XMLDOMCDATASection;
struct IQV_XMLDOMComment;
struct IQV_XMLDOMDocument;
struct IQV_XMLDOMDocumentType;
struct IQV_XMLDOMElement;
struct IQV_XMLDOMNode;
struct IQV_XMLDOMProcessingInstruction;
struct IQV_XMLDOMText;

// clang-format off
#define QVXML_EXPORT_LIST(X)                                                          \
    /* Object-factory hook */                                                         \
    X(QV_SetObjectFactory, HRESULT, (IQV_ObjectFactory* factory))                     \
    /* COM server */                                                                  \
    X(DllGetClassObject, HRESULT,                                                     \
      (REFCLSID classId, REFIID interfaceId, void** object))                          \
    X(DllCanUnloadNow, HRESULT, ())                                                   \
    X(DllRegisterServer, HRESULT, ())                                                 \
    X(DllUnregisterServer, HRESULT, ())                                               \
    /* Documents, and the conversions between the interfaces of one node */           \
    X(QV_CreateXMLDOMDocument, HRESULT, (IQV_XMLDOMDocument** document))              \
    X(QV_ConvertNodeToElement, HRESULT,                                               \
      (IQV_XMLDOMNode* node, IQV_XMLDOMElement** element))                            \
    X(QV_ConvertNodeToAttr, HRESULT,                                                  \
      (IQV_XMLDOMNode* node, IQV_XMLDOMAttr** attribute))                             \
    X(QV_ConvertNodeToText, HRESULT, (IQV_XMLDOMNode* node, IQV_XMLDOMText** text))   \
    X(QV_ConvertNodeToDocument, HRESULT,                                              \
      (IQV_XMLDOMNode* node, IQV_XMLDOMDocument** document))                          \
    X(QV_ConvertNodeToDocumentType, HRESULT,                                          \
      (IQV_XMLDOMNode* node, IQV_XMLDOMDocumentType** documentType))                  \
    X(QV_ConvertElementToNode, HRESULT,                                               \
      (IQV_XMLDOMElement* element, IQV_XMLDOMNode** node))                            \
    X(QV_ConvertAttrToNode, HRESULT,                                                  \
      (IQV_XMLDOMAttr* attribute, IQV_XMLDOMNode** node))                             \
    X(QV_ConvertTextToNode, HRESULT, (IQV_XMLDOMText* text, IQV_XMLDOMNode** node))   \
    X(QV_ConvertCDATASectionToNode, HRESULT,                                          \
      (IQV_XMLDOMCDATASection* section, IQV_XMLDOMNode** node))                       \
    X(QV_ConvertProcessingInstructionToNode, HRESULT,                                 \
      (IQV_XMLDOMProcessingInstruction* instruction, IQV_XMLDOMNode** node))          \
    X(QV_ConvertCommentToNode, HRESULT,                                               \
      (IQV_XMLDOMComment* comment, IQV_XMLDOMNode** node))                            \
    X(QV_ConvertDocumentTypeToNode, HRESULT,                                          \
      (IQV_XMLDOMDocumentType* documentType, IQV_XMLDOMNode** node))                  \
    /* Encoding and locale services */                                                \
    X(QV_GetSupportedEncodings, HRESULT, (IQV_HostString** encodings, ULONG* count))  \
    X(QV_IsEncodingSupported, HRESULT, (IQV_HostString* name, ULONG* supported))      \
    X(QV_GetDefaultEncoding, HRESULT, (IQV_HostString** encoding))                    \
    X(QV_GetAnsiEncoding, HRESULT, (IQV_HostString** encoding))                       \
    X(QV_GetLocale, HRESULT, (LONG category, IQV_HostString** locale))                \
    X(QV_SetLocale, HRESULT, (LONG category, IQV_HostString* locale))                 \
    X(QV_StringToFileEncoded, HRESULT,                                                \
      (IQV_HostString* text, IQV_HostString* fileName, IQV_HostString* encoding))     \
    /* Trace log */                                                                   \
    X(QV_CreateXMLTrace, HRESULT, (IQV_XMLTrace** trace))                             \
    /* SAX data import (qvxerces/IQV_XMLSAXParser.h) */                               \
    X(QV_CreateXMLSAXParser, HRESULT, (struct IQV_XMLSAXParser** parser))
// clang-format on
