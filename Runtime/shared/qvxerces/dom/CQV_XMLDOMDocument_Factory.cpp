/*
 * Answers a COM client's request for a new document: the argument checks come first, and the
 * result pointer is cleared ahead of the aggregation refusal, so that this refusal leaves null
 * behind.
 */
#include "dom/CQV_XMLDOMDocument_Factory.h"

#include "core/MethodGuard.h"
#include "dom/CQV_XMLDOMDocument.h"

HRESULT CQV_XMLDOMDocument_Factory::CreateInstance(IUnknown* outer, REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return GuardExport(E_OUTOFMEMORY, [&] {
        // The first reference goes as the asked one is taken.
        const ComPtr<CQV_XMLDOMDocument> document = MakeObject<CQV_XMLDOMDocument>();
        return document->QueryInterface(riid, out);
    });
}

HRESULT CQV_XMLDOMDocument_Factory::LockServer(BOOL) { return E_NOTIMPL; }
