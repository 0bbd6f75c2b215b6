// The conversion exports: for one node wrapper, its node interface from its
// class interface or back, after an exact test of the node type (a CDATA
// section is no text here, although its wrapper has the text interface).
// They record nothing: E_INVALIDARG is their one failure.
#include <xercesc/dom/DOMNode.hpp>

#include "core/MethodGuard.h"
#include "qvxerces/IQV_XMLDOMAttr.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/QVXMLExports.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// The interface gives of given's object when given's node is of
// acceptedType, with one reference added; out stays untouched otherwise.
template <class Given, class Gives>
HRESULT Convert(Given* given, Gives** out, DOMNode::NodeType acceptedType, REFIID gives)
{
    if (!given || !out)
        return E_INVALIDARG;
    return GuardExport(E_INVALIDARG, [&] {
        // Its result is not looked at: a wrapper without its node reports 0.
        ULONG type = 0xFFFFFFFF;
        given->GetNodeType(&type);
        if (type != static_cast<ULONG>(acceptedType))
            return E_INVALIDARG;
        return given->QueryInterface(gives, reinterpret_cast<void**>(out));
    });
}

}  // namespace

QVXML_API HRESULT QV_ConvertNodeToElement(IQV_XMLDOMNode* node, IQV_XMLDOMElement** element)
{
    return Convert(node, element, DOMNode::ELEMENT_NODE, IID_IQV_XMLDOMElement);
}

QVXML_API HRESULT QV_ConvertNodeToAttr(IQV_XMLDOMNode* node, IQV_XMLDOMAttr** attribute)
{
    return Convert(node, attribute, DOMNode::ATTRIBUTE_NODE, IID_IQV_XMLDOMAttr);
}

QVXML_API HRESULT QV_ConvertNodeToText(IQV_XMLDOMNode* node, IQV_XMLDOMText** text)
{
    return Convert(node, text, DOMNode::TEXT_NODE, IID_IQV_XMLDOMText);
}

QVXML_API HRESULT QV_ConvertNodeToDocument(IQV_XMLDOMNode* node, IQV_XMLDOMDocument** document)
{
    return Convert(node, document, DOMNode::DOCUMENT_NODE, IID_IQV_XMLDOMDocument);
}

QVXML_API HRESULT QV_ConvertNodeToDocumentType(IQV_XMLDOMNode* node, IQV_XMLDOMDocumentType** documentType)
{
    return Convert(node, documentType, DOMNode::DOCUMENT_TYPE_NODE, IID_IQV_XMLDOMDocumentType);
}

QVXML_API HRESULT QV_ConvertElementToNode(IQV_XMLDOMElement* element, IQV_XMLDOMNode** node)
{
    return Convert(element, node, DOMNode::ELEMENT_NODE, IID_IQV_XMLDOMNode);
}

QVXML_API HRESULT QV_ConvertAttrToNode(IQV_XMLDOMAttr* attribute, IQV_XMLDOMNode** node)
{
    return Convert(attribute, node, DOMNode::ATTRIBUTE_NODE, IID_IQV_XMLDOMNode);
}

QVXML_API HRESULT QV_ConvertTextToNode(IQV_XMLDOMText* text, IQV_XMLDOMNode** node)
{
    return Convert(text, node, DOMNode::TEXT_NODE, IID_IQV_XMLDOMNode);
}

QVXML_API HRESULT QV_ConvertCDATASectionToNode(IQV_XMLDOMCDATASection* section, IQV_XMLDOMNode** node)
{
    return Convert(section, node, DOMNode::CDATA_SECTION_NODE, IID_IQV_XMLDOMNode);
}

QVXML_API HRESULT QV_ConvertProcessingInstructionToNode(IQV_XMLDOMProcessingInstruction* instruction,
                                                        IQV_XMLDOMNode** node)
{
    return Convert(instruction, node, DOMNode::PROCESSING_INSTRUCTION_NODE, IID_IQV_XMLDOMNode);
}

QVXML_API HRESULT QV_ConvertCommentToNode(IQV_XMLDOMComment* comment, IQV_XMLDOMNode** node)
{
    return Convert(comment, node, DOMNode::COMMENT_NODE, IID_IQV_XMLDOMNode);
}

QVXML_API HRESULT QV_ConvertDocumentTypeToNode(IQV_XMLDOMDocumentType* documentType, IQV_XMLDOMNode** node)
{
    return Convert(documentType, node, DOMNode::DOCUMENT_TYPE_NODE, IID_IQV_XMLDOMNode);
}
