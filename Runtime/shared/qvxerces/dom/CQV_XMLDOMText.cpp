#include "dom/CQV_XMLDOMText.h"

#include "dom/MethodFrame.h"
#include "dom/NodeResults.h"

XERCES_CPP_NAMESPACE_USE

HRESULT CQV_XMLDOMText::SplitText(ULONG offset, IQV_XMLDOMText** newText)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMText::SplitText()"), [&] {
        *Required(newText) = nullptr;
        // A text gives a text, a CDATA section a CDATA section; either is
        // handed out as its text interface.
        ReturnNode(Available(TypedNode())->splitText(offset), newText);
        return S_OK;
    });
}
