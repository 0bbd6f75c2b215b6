// CQV_XMLDOMCDATASection: the wrapper of a Xerces CDATA section (node type
// 4), below the text wrapper: a CDATA section is a text node for every
// purpose of IQV_XMLDOMText, SplitText included. Its own table repeats the
// node, character-data and text slots.
#pragma once

#include <xercesc/dom/DOMCDATASection.hpp>

#include "dom/CQV_XMLDOMText.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"

// The same node is held at three levels: in m_pCDATASection, in the text level's pointer and in
// the character-data level's. The inherited character-data slots work on their own level's
// pointer, so Attach, Reattach and Detach must keep all three in step.
class CQV_XMLDOMCDATASection final
    : public CQV_ComObject<CQV_XMLDOMCDATASection, CQV_XMLDOMText, IQV_XMLDOMCDATASection> {
public:
    using DOMCDATASection = XERCES_CPP_NAMESPACE::DOMCDATASection;
    static constexpr auto kNodeType = DOMNode::CDATA_SECTION_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IUnknown, IQV_XMLDOMCDATASection),
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IQV_XMLDOMCDATASection, IQV_XMLDOMCDATASection),
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IQV_XMLDOMText, CQV_XMLDOMText),
        QV_INTERFACE_ENTRY(CQV_XMLDOMCDATASection, IQV_XMLDOMCharacterData, CQV_XMLDOMCharacterData),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMCDATASection),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMCDATASection** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMCDATASection() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)
    QV_FORWARD_TEXT_SLOTS(CQV_XMLDOMText)

    DOMNode* GetDOMNode() override { return m_pCDATASection; }
    int Attach(DOMNode* node) override
    {
        const int attached = AttachAsCharacterData(node, m_pCDATASection, kNodeType);
        // By now AttachAsCharacterData has filled m_pCDATASection and the character-data pointer;
        // after a failure the text level keeps what it had.
        if (attached == 0)
            SetDOMText(m_pCDATASection);
        return attached;
    }
    int Reattach() override
    {
        SetDOMText(m_pCDATASection);
        return ReattachAsCharacterData(m_pCDATASection);
    }
    int Detach() override
    {
        // DetachAsCharacterData does not cover the text level's pointer, so it is cleared
        // separately.
        SetDOMText(nullptr);
        return DetachAsCharacterData(m_pCDATASection);
    }

private:
    // The detaching is done here because the character-data destructor only forgets its own
    // pointer and does not unlink the node. The qualified name fixes the call to this class's
    // Detach.
    ~CQV_XMLDOMCDATASection() override { CQV_XMLDOMCDATASection::Detach(); }
    friend ComObjectBase;

    DOMCDATASection* m_pCDATASection = nullptr;
};
