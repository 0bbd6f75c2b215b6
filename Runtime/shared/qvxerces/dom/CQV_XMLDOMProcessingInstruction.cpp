#include "dom/CQV_XMLDOMProcessingInstruction.h"

#include "dom/MethodFrame.h"

XERCES_CPP_NAMESPACE_USE

HRESULT CQV_XMLDOMProcessingInstruction::GetTarget(IQV_HostString** target)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMProcessingInstruction::GetTarget()"), [&] {
        *Required(target) = nullptr;
        ReturnText(Available(TypedNode())->getTarget(), target);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMProcessingInstruction::GetData(IQV_HostString** data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMProcessingInstruction::GetData()"), [&] {
        *Required(data) = nullptr;
        ReturnText(Available(TypedNode())->getData(), data);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMProcessingInstruction::SetData(IQV_HostString* data)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMProcessingInstruction::SetData()"), [&] {
        Required(data);
        DOMProcessingInstruction* const instruction = Available(TypedNode());
        instruction->setData(TextOf(data));
        return S_OK;
    });
}
