/*
 * Runs the element's own operations by passing each to Xerces inside GuardMethod, which is given
 * the wrapper and the method's name. A call first checks its required arguments and clears its out
 * pointer, then takes the element through Available, so a detached wrapper fails with a null
 * result already in place. Host strings become Xerces texts through TextOf, and answers go back as
 * host strings, attribute wrappers or list wrappers. The wrapper keeps no copy of tag name or
 * attributes: what a call reads or changes is the Xerces tree itself.
 */
#include "dom/CQV_XMLDOMElement.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "dom/CQV_XMLDOMAttr.h"
#include "dom/CQV_XMLDOMNodeList.h"
#include "dom/MethodFrame.h"
#include "dom/NodeResults.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// An attribute argument for Xerces, which does not take a null attribute: a
// detached wrapper fails here, as its attribute is gone.
DOMAttr* AttributeArgument(IQV_XMLDOMAttr* argument)
{
    return Available(CQV_XMLDOMAttr::AttributeOfArgument(argument));
}

// An attribute result, when the caller asked for one.
void ReturnAttribute(DOMAttr* attribute, IQV_XMLDOMAttr** out)
{
    // By now Xerces has made the change; a null out only drops the attribute it handed back and
    // does not undo the edit.
    if (out)
        ReturnNode(attribute, out);
}

}  // namespace

HRESULT CQV_XMLDOMElement::GetTagName(IQV_HostString** tagName)
{
    // The out pointer is cleared before the node is looked at, so a call on a detached wrapper
    // leaves null and not the caller's old pointer.
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::GetTagName()"), [&] {
        *Required(tagName) = nullptr;
        ReturnText(Available(TypedNode())->getTagName(), tagName);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::GetAttribute(IQV_HostString* name, IQV_HostString** value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::GetAttribute()"), [&] {
        // The name is checked before value is touched: a call refused for a null name leaves
        // *value as it was.
        Required(name);
        *Required(value) = nullptr;
        DOMElement* const element = Available(TypedNode());
        // Xerces answers a missing attribute with an empty text, so the host cannot tell it from
        // an attribute set to an empty value; GetAttributeNode can. The text that TextOf makes
        // lives to the end of this statement, long enough for the lookup.
        ReturnText(element->getAttribute(TextOf(name)), value);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::GetAttributeNode(IQV_HostString* name, IQV_XMLDOMAttr** attribute)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::GetAttributeNode()"), [&] {
        Required(name);
        *Required(attribute) = nullptr;
        DOMElement* const element = Available(TypedNode());
        // Xerces gives null when the element has no attribute of that name, which is an answer and
        // not a failure.
        ReturnNode(element->getAttributeNode(TextOf(name)), attribute);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::GetElementsByTagName(IQV_HostString* name, IQV_XMLDOMNodeList** elements)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::GetElementsByTagName()"), [&] {
        Required(name);
        *Required(elements) = nullptr;
        DOMElement* const element = Available(TypedNode());
        // The search covers the descendants and not the element itself, and the list stays live:
        // elements added later show up in it. MakeFor gets the element along with the list.
        // Without a list the call still succeeds, with *elements left null.
        if (DOMNodeList* const list = element->getElementsByTagName(TextOf(name)))
            *elements = CQV_XMLDOMNodeList::MakeFor(list, element);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::SetAttribute(IQV_HostString* name, IQV_HostString* value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::SetAttribute()"), [&] {
        Required(name);
        Required(value);
        DOMElement* const element = Available(TypedNode());
        // Both texts are named locals because Xerces gets pointers into them, which must stay
        // valid until setAttribute returns. An attribute of that name gets the new value;
        // otherwise one is added. The value is taken as plain text, so markup characters in it are
        // not parsed.
        const CQVXML_String nameText = TextOf(name);
        const CQVXML_String valueText = TextOf(value);
        element->setAttribute(nameText, valueText);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::SetAttributeNode(IQV_XMLDOMAttr* attribute, IQV_XMLDOMAttr** replaced)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::SetAttributeNode()"), [&] {
        Required(attribute);
        // The replaced attribute is optional: a caller with no use for it passes null, and the
        // attribute is set all the same.
        if (replaced)
            *replaced = nullptr;
        DOMElement* const element = Available(TypedNode());
        // The argument is resolved before setAttributeNode runs, so a detached attribute wrapper
        // fails with the element unchanged. Xerces returns the attribute of the same node name
        // that was pushed out, or null when there was none, and refuses an attribute that another
        // element still holds.
        ReturnAttribute(element->setAttributeNode(AttributeArgument(attribute)), replaced);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::RemoveAttributeNode(IQV_XMLDOMAttr* attribute, IQV_XMLDOMAttr** removed)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::RemoveAttributeNode()"), [&] {
        Required(attribute);
        if (removed)
            *removed = nullptr;
        DOMElement* const element = Available(TypedNode());
        // This removes the given node itself and not whatever has its name: an attribute that is
        // not on this element makes Xerces raise a not-found error. The node removed is the one
        // returned.
        ReturnAttribute(element->removeAttributeNode(AttributeArgument(attribute)), removed);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::RemoveAttribute(IQV_HostString* name)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::RemoveAttribute()"), [&] {
        Required(name);
        DOMElement* const element = Available(TypedNode());
        // Removing a name that the element does not have changes nothing and is no error, unlike
        // RemoveAttributeNode. An attribute with a default in the document type comes back with
        // that default value.
        element->removeAttribute(TextOf(name));
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::GetAttributeNS(IQV_HostString* namespaceURI, IQV_HostString* localName,
                                          IQV_HostString** value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::GetAttributeNS()"), [&] {
        // A null namespaceURI is refused here and in the other methods that take one, so a null
        // pointer cannot stand for "no namespace".
        Required(namespaceURI);
        Required(localName);
        *Required(value) = nullptr;
        DOMElement* const element = Available(TypedNode());
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(localName);
        // The match is on namespace and local name, so the prefix in the document plays no part. A
        // missing attribute gives an empty text, as in GetAttribute.
        ReturnText(element->getAttributeNS(uri, name), value);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::SetAttributeNS(IQV_HostString* namespaceURI, IQV_HostString* qualifiedName,
                                          IQV_HostString* value)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::SetAttributeNS()"), [&] {
        Required(namespaceURI);
        Required(qualifiedName);
        Required(value);
        DOMElement* const element = Available(TypedNode());
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(qualifiedName);
        const CQVXML_String valueText = TextOf(value);
        // Only the qualified name goes through NonNullText: Xerces reads its characters to split
        // prefix from local name, so p:id is looked up as id in the given namespace. An attribute
        // already there under that namespace and local name gets the new value in place.
        element->setAttributeNS(uri, NonNullText(name), valueText);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::RemoveAttributeNS(IQV_HostString* namespaceURI, IQV_HostString* localName)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::RemoveAttributeNS()"), [&] {
        Required(namespaceURI);
        Required(localName);
        DOMElement* const element = Available(TypedNode());
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(localName);
        // The local name comes without a prefix: an attribute written p:id is removed by its
        // namespace and id, and passing p:id would not find it.
        element->removeAttributeNS(uri, name);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::GetAttributeNodeNS(IQV_HostString* namespaceURI, IQV_HostString* localName,
                                              IQV_XMLDOMAttr** attribute)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::GetAttributeNodeNS()"), [&] {
        Required(namespaceURI);
        Required(localName);
        *Required(attribute) = nullptr;
        DOMElement* const element = Available(TypedNode());
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(localName);
        // As in GetAttributeNode, an absent attribute is answered with null and success.
        ReturnNode(element->getAttributeNodeNS(uri, name), attribute);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::SetAttributeNodeNS(IQV_XMLDOMAttr* attribute, IQV_XMLDOMAttr** replaced)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::SetAttributeNodeNS()"), [&] {
        Required(attribute);
        if (replaced)
            *replaced = nullptr;
        DOMElement* const element = Available(TypedNode());
        // Here the attribute replaced is the one with the same namespace and local name, even
        // under another prefix, where SetAttributeNode goes by the whole node name. With p:id
        // present, setting q:id of the same namespace replaces it.
        ReturnAttribute(element->setAttributeNodeNS(AttributeArgument(attribute)), replaced);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMElement::GetElementsByTagNameNS(IQV_HostString* namespaceURI, IQV_HostString* localName,
                                                  IQV_XMLDOMNodeList** elements)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMElement::GetElementsByTagNameNS()"), [&] {
        Required(namespaceURI);
        Required(localName);
        *Required(elements) = nullptr;
        DOMElement* const element = Available(TypedNode());
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(localName);
        // As in GetElementsByTagName, the list is live and covers descendants; an asterisk for
        // either argument matches any namespace or any local name.
        if (DOMNodeList* const list = element->getElementsByTagNameNS(uri, name))
            *elements = CQV_XMLDOMNodeList::MakeFor(list, element);
        return S_OK;
    });
}
