// The steps of the method frame that every DOM method runs inside its guard
// (core/MethodGuard.h): required pointers, the Xerces object, host-string
// arguments, node arguments and the results. Each failure throws the
// module's exception with its bare code, which the guard copies into the
// object's record.
//
//   HRESULT CQV_XMLDOMNode::GetNodeName(IQV_HostString** name)
//   {
//       return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetNodeName()"), [&] {
//           *Required(name) = nullptr;
//           ReturnText(Available(Node())->getNodeName(), name);
//           return S_OK;
//       });
//   }
#pragma once

#include <cstdint>

#include <xercesc/util/XMLUni.hpp>

#include "core/CQVXML_Exception.h"
#include "core/CQVXML_String.h"
#include "core/HostStringConversions.h"
#include "core/MethodGuard.h"
#include "qvxerces/QVHostInterfaces.h"

// A required pointer argument: 2003 when null.
template <class T>
T* Required(T* pointer)
{
    if (!pointer)
        throw CQVXML_Exception(QVXML_ERR_INVALID_POINTER);
    return pointer;
}

// The Xerces object the method works on: 2006 when there is none (never
// attached, or its tree is gone).
template <class T>
T* Available(T* object)
{
    if (!object)
        throw CQVXML_Exception(QVXML_ERR_NO_XERCES_OBJECT);
    return object;
}

// A host-string argument's text; Xerces gets its Pointer(), null for an
// empty text.
inline CQVXML_String TextOf(IQV_HostString* text)
{
    CQVXML_String read;
    ReadHostString(text, &read);
    return read;
}

// The text for a Xerces method that reads its text without looking for null
// (insertData, replaceData, setAttributeNS's qualified name): an empty
// string for an empty text.
inline const XMLCh* NonNullText(const CQVXML_String& text) noexcept
{
    return text.Pointer() ? text.Pointer() : XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString;
}

// A text result: a new host string, empty for a null text.
inline void ReturnText(const XMLCh* text, IQV_HostString** out) { CreateHostString(text, out); }

// A flag result.
inline ULONG Flag(bool value) noexcept { return value ? 1 : 0; }

// The low 32 bits of a Xerces size.
inline ULONG Low32(XMLSize_t value) noexcept { return static_cast<ULONG>(value); }

// GetLastErrorCode and GetLastErrorString of every DOM object: the record's
// code itself, 2010 after any failure (the composed message of a failed
// record included).
inline ULONG LastErrorCode(CQV_Object& object, const WCHAR* methodName) noexcept
{
    return GuardErrorAccessor(object, methodName, [&] { return object.LastError().GetCode(); });
}

inline ULONG LastErrorString(CQV_Object& object, const WCHAR* methodName, IQV_HostString** message) noexcept
{
    return GuardErrorAccessor(object, methodName, [&] {
        CQVXML_String composed;
        const std::uint32_t code = object.LastError().GetMessageText(composed);
        // A null out makes the conversion throw 2000, which the guard keeps.
        CreateHostString(composed.Pointer(), message);
        return code;
    });
}
