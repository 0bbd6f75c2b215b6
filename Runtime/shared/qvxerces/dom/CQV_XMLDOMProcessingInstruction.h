// CQV_XMLDOMProcessingInstruction: the wrapper of a Xerces processing
// instruction (node type 7), with IQV_XMLDOMProcessingInstruction: the node
// slots, then the instruction's target and data.
#pragma once

#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include "dom/CQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"

// Adds one typed pointer to the shared node behaviour; the base's AttachAs, ReattachAs and
// DetachAs keep it in step with the base's own node pointer, the user-data link and the tree mark.
class CQV_XMLDOMProcessingInstruction final
    : public CQV_ComObject<CQV_XMLDOMProcessingInstruction, CQV_XMLDOMNode, IQV_XMLDOMProcessingInstruction> {
public:
    using DOMProcessingInstruction = XERCES_CPP_NAMESPACE::DOMProcessingInstruction;
    // CreateWrapper refuses a node of another type with E_ACCESSDENIED; a direct Attach gives -2
    // for the same mismatch.
    static constexpr auto kNodeType = DOMNode::PROCESSING_INSTRUCTION_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMProcessingInstruction, IUnknown, IQV_XMLDOMProcessingInstruction),
        QV_INTERFACE_ENTRY(CQV_XMLDOMProcessingInstruction, IQV_XMLDOMProcessingInstruction,
                           IQV_XMLDOMProcessingInstruction),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMProcessingInstruction),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMProcessingInstruction** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMProcessingInstruction() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMPROCESSINGINSTRUCTION_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pProcessingInstruction; }
    int Attach(DOMNode* node) override { return AttachAs(node, m_pProcessingInstruction, kNodeType); }
    // After a Detach the typed pointer is null, so this joins no tree and still gives 0.
    int Reattach() override { return ReattachAs(m_pProcessingInstruction); }
    int Detach() override { return DetachAs(m_pProcessingInstruction); }

private:
    // Detaching must happen here, while the typed pointer still exists: a virtual call from the
    // base destructor no longer reaches this class.
    ~CQV_XMLDOMProcessingInstruction() override { CQV_XMLDOMProcessingInstruction::Detach(); }
    friend ComObjectBase;

    // Not owned, and null while detached.
    DOMProcessingInstruction* m_pProcessingInstruction = nullptr;
};
