#include "dom/CQV_XMLDOMNotation.h"

#include "dom/MethodFrame.h"

XERCES_CPP_NAMESPACE_USE

HRESULT CQV_XMLDOMNotation::GetPublicId(IQV_HostString** publicId)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNotation::GetPublicId()"), [&] {
        *Required(publicId) = nullptr;
        ReturnText(Available(TypedNode())->getPublicId(), publicId);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNotation::GetSystemId(IQV_HostString** systemId)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNotation::GetSystemId()"), [&] {
        *Required(systemId) = nullptr;
        ReturnText(Available(TypedNode())->getSystemId(), systemId);
        return S_OK;
    });
}
