// The functions that qvxerces exports, with C linkage. A host that loads the
// module through the dynamic loader finds them by name; the PFN_ types are
// their pointer types.
#pragma once

#include "qvplatform/platform.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/IQV_XMLTrace.h"
#include "qvxerces/QVHostInterfaces.h"

#if defined(QVXERCES_BUILDING_MODULE)
#define QVXML_API extern "C" __attribute__((visibility("default")))
#else
#define QVXML_API extern "C"
#endif

// Object-factory hook
QVXML_API HRESULT QV_SetObjectFactory(IQV_ObjectFactory* factory);

// COM server
QVXML_API HRESULT DllCanUnloadNow();

// Encoding and locale services
QVXML_API HRESULT QV_GetSupportedEncodings(IQV_HostString** encodings, ULONG* count);
QVXML_API HRESULT QV_IsEncodingSupported(IQV_HostString* name, ULONG* supported);
QVXML_API HRESULT QV_GetDefaultEncoding(IQV_HostString** encoding);
QVXML_API HRESULT QV_GetAnsiEncoding(IQV_HostString** encoding);
QVXML_API HRESULT QV_GetLocale(LONG category, IQV_HostString** locale);
QVXML_API HRESULT QV_SetLocale(LONG category, IQV_HostString* locale);
QVXML_API HRESULT QV_StringToFileEncoded(IQV_HostString* text, IQV_HostString* fileName, IQV_HostString* encoding);

// Trace log
QVXML_API HRESULT QV_CreateXMLTrace(IQV_XMLTrace** trace);

using PFN_QV_SetObjectFactory = decltype(&QV_SetObjectFactory);
using PFN_DllCanUnloadNow = decltype(&DllCanUnloadNow);
using PFN_QV_GetSupportedEncodings = decltype(&QV_GetSupportedEncodings);
using PFN_QV_IsEncodingSupported = decltype(&QV_IsEncodingSupported);
using PFN_QV_GetDefaultEncoding = decltype(&QV_GetDefaultEncoding);
using PFN_QV_GetAnsiEncoding = decltype(&QV_GetAnsiEncoding);
using PFN_QV_GetLocale = decltype(&QV_GetLocale);
using PFN_QV_SetLocale = decltype(&QV_SetLocale);
using PFN_QV_StringToFileEncoded = decltype(&QV_StringToFileEncoded);
using PFN_QV_CreateXMLTrace = decltype(&QV_CreateXMLTrace);
