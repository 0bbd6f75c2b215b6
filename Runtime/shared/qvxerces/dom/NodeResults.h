// The one way a DOM method hands out a node: the wrapper already linked to
// the Xerces node, with one more reference, or a new wrapper whose first
// reference goes to the caller; the requested interface of either. A null
// node, or one for which no wrapper can be made, leaves *out null.
#pragma once

#include <type_traits>

#include <xercesc/dom/DOMNode.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/QVXMLGuids.h"

struct IQV_XMLDOMAttr;
struct IQV_XMLDOMCDATASection;
struct IQV_XMLDOMComment;
struct IQV_XMLDOMElement;
struct IQV_XMLDOMDocument;
struct IQV_XMLDOMDocumentFragment;
struct IQV_XMLDOMDocumentType;
struct IQV_XMLDOMEntityReference;
struct IQV_XMLDOMProcessingInstruction;
struct IQV_XMLDOMText;

// The identifier of each interface a node result can be handed out as.
template <class Interface>
constexpr const IID& InterfaceIdOf();
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMAttr>()
{
    return IID_IQV_XMLDOMAttr;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMElement>()
{
    return IID_IQV_XMLDOMElement;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMDocument>()
{
    return IID_IQV_XMLDOMDocument;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMDocumentType>()
{
    return IID_IQV_XMLDOMDocumentType;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMDocumentFragment>()
{
    return IID_IQV_XMLDOMDocumentFragment;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMText>()
{
    return IID_IQV_XMLDOMText;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMComment>()
{
    return IID_IQV_XMLDOMComment;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMCDATASection>()
{
    return IID_IQV_XMLDOMCDATASection;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMProcessingInstruction>()
{
    return IID_IQV_XMLDOMProcessingInstruction;
}
template <>
constexpr const IID& InterfaceIdOf<IQV_XMLDOMEntityReference>()
{
    return IID_IQV_XMLDOMEntityReference;
}

// The requested interface of wrapper, with one more reference.
template <class Interface>
void HandOutInterface(CQV_XMLDOMNode* wrapper, Interface** out)
{
    if constexpr (std::is_same_v<Interface, IQV_XMLDOMNode>) {
        *out = wrapper->NodeInterface();
        (*out)->AddRef();
    } else {
        void* found = nullptr;
        wrapper->NodeInterface()->QueryInterface(InterfaceIdOf<Interface>(), &found);
        *out = static_cast<Interface*>(found);
    }
}

// *out must already be null. Lets the allocator's std::bad_alloc pass.
template <class Interface>
void ReturnNode(XERCES_CPP_NAMESPACE::DOMNode* node, Interface** out)
{
    if (!node)
        return;
    if (CQV_XMLDOMNode* const linked = GetNodeWrapper(node)) {
        HandOutInterface(linked, out);
        return;
    }
    CQV_XMLDOMNode* made = nullptr;
    CreateNodeWrapper(node, &made);
    if (!made)
        return;
    // The creator's reference becomes the caller's.
    HandOutInterface(made, out);
    made->NodeInterface()->Release();
}
