// The host's object interfaces that qvxerces calls. The host implements them;
// the module only calls the slots named below. Slots the module never calls
// are kept, as Reserved entries, so that every table has the host's layout.
//
// Lengths and substrings: GetLength gives the number of characters without the
// terminator, and the second bound of Substring is the index of the last
// character taken (inclusive). With that choice every caller agrees: a
// document load parses exactly GetLength characters, the XML declaration's
// setter and the save take a text of one character as not given (they
// subtract one from the length), and the SAX prefix test, which asks for
// Substring(0, prefix length - 1), gets exactly the prefix back.
#pragma once

#include "qvplatform/platform.h"
#include "qvxerces/QVXMLGuids.h"

struct IQV_XMLSAXError;
struct IQV_HostCollection;

struct IQV_HostString : IUnknown {
    virtual HRESULT Reserved3() = 0;
    // 0 in *result when both texts are equal.
    virtual HRESULT Compare(IQV_HostString* other, LONG* result) = 0;
    // The NUL-terminated text, owned by the string and valid while it lives.
    virtual HRESULT GetText(const WCHAR** text) = 0;
    // The number of characters, without the terminator.
    virtual HRESULT GetLength(ULONG* length) = 0;
    virtual HRESULT Reserved7() = 0;
    // A new string of the characters first..last (both inclusive), with one
    // reference for the caller.
    virtual HRESULT Substring(ULONG first, ULONG last, IQV_HostString** result) = 0;

protected:
    ~IQV_HostString() = default;
};

struct IQV_ObjectFactory : IUnknown {
    // A new host string holding a copy of text, with one reference for the
    // caller; a negative result means failure.
    virtual HRESULT CreateString(const WCHAR* text, IQV_HostString** result) = 0;
    // A new empty collection with one reference for the caller.
    virtual HRESULT CreateCollection(IQV_HostCollection** result) = 0;

protected:
    ~IQV_ObjectFactory() = default;
};

struct IQV_HostCollection : IUnknown {
    virtual HRESULT Reserved3() = 0;
    // Keeps the item with a reference of its own.
    virtual HRESULT Add(IQV_XMLSAXError* item) = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    // Empties the collection, releasing its references.
    virtual HRESULT Clear() = 0;

protected:
    ~IQV_HostCollection() = default;
};

// Told of each selected problem of a document load. The error object is lent
// for the duration of the call.
struct IQV_XMLDOMErrorListener : IUnknown {
    virtual HRESULT Warning(IQV_XMLSAXError* error) = 0;
    virtual HRESULT Error(IQV_XMLSAXError* error) = 0;
    virtual HRESULT FatalError(IQV_XMLSAXError* error) = 0;
    virtual HRESULT ResetErrors() = 0;

protected:
    ~IQV_XMLDOMErrorListener() = default;
};
