// CQV_XMLDOMCDATASection: the wrapper of a Xerces CDATA section (node type
// 4), below the text wrapper: a CDATA section is a text node for every
// purpose of IQV_XMLDOMText, SplitText included. Its own table repeats the
// node, character-data and text slots; its attach steps keep the pointers of
// all three levels (section, text, character data) in step.
#pragma once

#include <xercesc/dom/DOMCDATASection.hpp>

#include "dom/CQV_XMLDOMText.h"
#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"

class CQV_XMLDOMCDATASection final
    : public NodeWrapperClass<CQV_XMLDOMCDATASection, CQV_XMLDOMText, IQV_XMLDOMCDATASection,
                              XERCES_CPP_NAMESPACE::DOMCDATASection,
                              XERCES_CPP_NAMESPACE::DOMNode::CDATA_SECTION_NODE> {
public:
    using DOMCDATASection = XERCES_CPP_NAMESPACE::DOMCDATASection;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IUnknown, IQV_XMLDOMCDATASection),
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IQV_XMLDOMCDATASection, IQV_XMLDOMCDATASection),
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IQV_XMLDOMText, CQV_XMLDOMText),
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IQV_XMLDOMCharacterData, CQV_XMLDOMCharacterData),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMCDATASection),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)
    QV_FORWARD_TEXT_SLOTS(CQV_XMLDOMText)

private:
    ~CQV_XMLDOMCDATASection() override = default;
    friend ComObjectBase;
};
