// CQV_XMLDOMComment: the wrapper of a Xerces comment (node type 8), with
// IQV_XMLDOMComment: the node and character-data slots on the comment's
// text, and nothing of its own.
#pragma once

#include <xercesc/dom/DOMComment.hpp>

#include "dom/CQV_XMLDOMCharacterData.h"
#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMComment.h"

class CQV_XMLDOMComment final
    : public NodeWrapperClass<CQV_XMLDOMComment, CQV_XMLDOMCharacterData, IQV_XMLDOMComment,
                              XERCES_CPP_NAMESPACE::DOMComment, XERCES_CPP_NAMESPACE::DOMNode::COMMENT_NODE> {
public:
    using DOMComment = XERCES_CPP_NAMESPACE::DOMComment;
    // IUnknown is mapped through IQV_XMLDOMComment, so that asking for it gives the same pointer
    // each time, as COM identity requires.
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMComment, IUnknown, IQV_XMLDOMComment),
        QV_INTERFACE_ENTRY(CQV_XMLDOMComment, IQV_XMLDOMComment, IQV_XMLDOMComment),
        QV_INTERFACE_ENTRY(CQV_XMLDOMComment, IQV_XMLDOMCharacterData, CQV_XMLDOMCharacterData),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMComment),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)

private:
    ~CQV_XMLDOMComment() override = default;
    friend ComObjectBase;
};
