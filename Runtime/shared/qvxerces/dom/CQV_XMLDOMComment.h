// CQV_XMLDOMComment: the wrapper of a Xerces comment (node type 8), with
// IQV_XMLDOMComment: the node and character-data slots on the comment's
// text, and nothing of its own.
#pragma once

#include <xercesc/dom/DOMComment.hpp>

#include "dom/CQV_XMLDOMCharacterData.h"
#include "qvxerces/IQV_XMLDOMComment.h"

// Ties a COM object to one DOMComment through a single pointer, m_pComment. Attach, Reattach and
// Detach hand that pointer to the character-data base together with the node type, and the node
// and text calls are forwarded to the base classes.
class CQV_XMLDOMComment final
    : public CQV_ComObject<CQV_XMLDOMComment, CQV_XMLDOMCharacterData, IQV_XMLDOMComment> {
public:
    using DOMComment = XERCES_CPP_NAMESPACE::DOMComment;
    static constexpr auto kNodeType = DOMNode::COMMENT_NODE;
    // IUnknown is mapped through IQV_XMLDOMComment, so that asking for it gives the same pointer
    // each time, as COM identity requires.
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMComment, IUnknown, IQV_XMLDOMComment),
        QV_INTERFACE_ENTRY(CQV_XMLDOMComment, IQV_XMLDOMComment, IQV_XMLDOMComment),
        QV_INTERFACE_ENTRY(CQV_XMLDOMComment, IQV_XMLDOMCharacterData, CQV_XMLDOMCharacterData),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMComment),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMComment** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMComment() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)

    DOMNode* GetDOMNode() override { return m_pComment; }
    int Attach(DOMNode* node) override { return AttachAsCharacterData(node, m_pComment, kNodeType); }
    int Reattach() override { return ReattachAsCharacterData(m_pComment); }
    int Detach() override { return DetachAsCharacterData(m_pComment); }

private:
    // Unlinks before m_pComment goes. The destructor is private, so an outsider cannot delete the
    // object directly; the friend base can.
    ~CQV_XMLDOMComment() override { CQV_XMLDOMComment::Detach(); }
    friend ComObjectBase;

    DOMComment* m_pComment = nullptr;
};
