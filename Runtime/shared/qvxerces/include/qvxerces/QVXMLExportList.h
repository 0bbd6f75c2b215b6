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

#define QVXML_EXPORT_LIST(X)                                                          \
    /* Object-factory hook */                                                         \
    X(QV_SetObjectFactory, HRESULT, (IQV_ObjectFactory* factory))                     \
    /* COM server */                                                                  \
    X(DllCanUnloadNow, HRESULT, ())                                                   \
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
