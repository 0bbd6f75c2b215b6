// CQV_XMLDOMCharacterData: the base of the text, CDATA section and comment
// wrappers, with the one implementation of the character-data slots over a
// Xerces DOMCharacterData. It is never made by itself: no node type maps to
// it, and its attach steps do nothing. Each class below attaches the node
// and stores this level's pointer with its own (NodeWrapperClass), and
// repeats the character-data slots in its own table:
//
//   class CQV_XMLDOMComment final
//       : public NodeWrapperClass<CQV_XMLDOMComment, CQV_XMLDOMCharacterData, IQV_XMLDOMComment, ...> {
//   public:
//       QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
//       QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)
//       ...
//   };
#pragma once

#include <xercesc/dom/DOMCharacterData.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMCharacterData.h"

class CQV_XMLDOMCharacterData : public CQV_XMLDOMNode, public IQV_XMLDOMCharacterData {
public:
    using DOMCharacterData = XERCES_CPP_NAMESPACE::DOMCharacterData;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMCHARACTERDATA_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pCharacterData; }
    int Attach(DOMNode*) override { return 0; }
    int Reattach() override { return 0; }
    // Forgets this level's pointer only; the class below unlinks the node.
    int Detach() override;

protected:
    CQV_XMLDOMCharacterData() noexcept = default;
    ~CQV_XMLDOMCharacterData() override { CQV_XMLDOMCharacterData::Detach(); }

    // This level's pointer, stored by the class below with its own
    // (NodeWrapperClass).
    void StoreTypedPointers(DOMNode* node) noexcept { m_pCharacterData = static_cast<DOMCharacterData*>(node); }

private:
    DOMCharacterData* m_pCharacterData = nullptr;
};
