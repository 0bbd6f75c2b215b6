#include "dom/CQV_XMLDOMAttr.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "dom/MethodFrame.h"
#include "dom/NodeResults.h"
#include "qvxerces/IQV_XMLDOMElement.h"

XERCES_CPP_NAMESPACE_USE

CQV_XMLDOMAttr::DOMAttr* CQV_XMLDOMAttr::AttributeOfArgument(IQV_XMLDOMAttr* argument)
{
    auto* const wrapper = dynamic_cast<CQV_XMLDOMAttr*>(CQV_XMLDOMNode::FromArgument(argument));
    if (!wrapper)
        throw CQVXML_Exception(QVXML_ERR_INVALID_POINTER);
    return wrapper->TypedNode();
}

HRESULT CQV_XMLDOMAttr::GetName(IQV_HostString** name)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMAttr::GetName()"), [&] {
        Required(name);
        ReturnText(Available(TypedNode())->getName(), name);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMAttr::GetSpecified(ULONG* specified)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMAttr::GetSpecified()"), [&] {
        Required(specified);
        *specified = Flag(Available(TypedNode())->getSpecified());
        return S_OK;
    });
}

HRESULT CQV_XMLDOMAttr::GetValue(IQV_HostString** value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMAttr::GetValue()"), [&] {
        Required(value);
        ReturnText(Available(TypedNode())->getValue(), value);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMAttr::SetValue(IQV_HostString* value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMAttr::SetValue()"), [&] {
        Required(value);
        DOMAttr* const attribute = Available(TypedNode());
        attribute->setValue(TextOf(value));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMAttr::GetOwnerElement(IQV_XMLDOMElement** owner)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMAttr::GetOwnerElement()"), [&] {
        Required(owner);
        DOMElement* const element = Available(TypedNode())->getOwnerElement();
        // A missing owner is handed out as null, as every other node result.
        *owner = nullptr;
        ReturnNode(element, owner);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMAttr::RequireTextNodeCreation(ULONG* required)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMAttr::RequireTextNodeCreation()"), [&] {
        *Required(required) = 0;
        DOMNodeList* const children = Available(TypedNode())->getChildNodes();
        if (children && Low32(children->getLength()) == 1)
            *required = Flag(children->item(0) == nullptr);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMAttr::DoTextNodeCreation()
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMAttr::DoTextNodeCreation()"), [&] {
        DOMAttr* const attribute = Available(TypedNode());
        DOMDocument* const document = attribute->getOwnerDocument();
        if (!document)
            return S_OK;
        if (DOMText* const text = document->createTextNode(nullptr))
            attribute->appendChild(text);
        return S_OK;
    });
}
