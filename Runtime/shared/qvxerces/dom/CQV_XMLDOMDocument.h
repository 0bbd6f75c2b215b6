// CQV_XMLDOMDocument: the document object. It wraps a Xerces document (node
// type 9) as every wrapper wraps its node, and it is more than a view: it
// embeds its own parser, owns the trees it makes, keeps the options word and
// creates the nodes of its tree. It goes in this order: it lets go of its
// tree, then its parse-error handler goes (with the error collection), then
// its parser (with the tree the parser parsed).
//
// Who frees a tree: one that the embedded parser parsed belongs to the parser
// and goes with it; every other tree the object holds (made by
// CreateDocument, or the one it was made over by Create) is its own and is
// released when the object lets go of it. Before any of them is freed the
// object clears the tree's mark, so that every wrapper, list and map of that
// tree detaches (and answers 2006) before Xerces frees a byte. The object
// itself leaves the mark first, so that clearing it never reaches back into
// the object while it lets go.
#pragma once

#include <cstdint>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/framework/XMLFormatter.hpp>

#include "core/ParserSecurity.h"
#include "dom/CQV_DOMParser.h"
#include "dom/CQV_XMLDOMErrorHandler.h"
#include "dom/CQV_XMLDOMNode.h"
#include "dom/MethodFrame.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/QVXMLDocumentOptions.h"

class CQV_XMLDOMDocument final : public CQV_ComObject<CQV_XMLDOMDocument, CQV_XMLDOMNode, IQV_XMLDOMDocument> {
public:
    using DOMDocument = XERCES_CPP_NAMESPACE::DOMDocument;
    static constexpr auto kNodeType = DOMNode::DOCUMENT_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocument, IUnknown, IQV_XMLDOMDocument),
        QV_INTERFACE_ENTRY(CQV_XMLDOMDocument, IQV_XMLDOMDocument, IQV_XMLDOMDocument),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMDocument),
    };

    // A new document object over node's tree, which it owns from then on.
    static HRESULT Create(DOMNode* node, CQV_XMLDOMDocument** out) { return CreateWrapper(node, out); }

    // No tree, the default options. Throws what making the parser throws.
    CQV_XMLDOMDocument();

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QVXML_DOMDOCUMENT_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pDocument; }
    // Over a tree of its own (Create): also holds the tree's memory.
    int Attach(DOMNode* node) override;
    int Reattach() override { return ReattachAs(m_pDocument); }
    // Lets go of the tree: unlinks the object from it and, when the tree is
    // the object's own, releases it.
    int Detach() override;

    // The formatter of the save in progress, which the text writer writes
    // through; null outside SaveDocument.
    XERCES_CPP_NAMESPACE::XMLFormatter* GetFormatter() const noexcept { return m_saveFormatter; }

    // Xerces reports the document node deleted: the tree goes by other means,
    // so it is forgotten and never released here.
    void handle(DOMOperationType operation, const XMLCh* key, void* data, const DOMNode* source,
                DOMNode* destination) override;

private:
    ~CQV_XMLDOMDocument() override;
    friend ComObjectBase;

    // The mark's members are told the tree goes: as handle.
    void TreeGone() noexcept override { ForgetTree(); }
    // Drops every pointer into the tree, its link and its mark.
    void ForgetTree() noexcept { DetachAs(m_pDocument); }

    // A load's parse inside the loads' catch clauses, after setting the
    // parser up and resetting the problems; takes the parser's tree.
    // inputBytes: the input's size, for the parse's expansion budget.
    template <class Parse>
    HRESULT Load(const WCHAR* methodName, std::uint64_t inputBytes, Parse&& parse);
    void ConfigureParser();
    // While a load runs, the listener may call back into the object: the
    // calls that would change its tree or its problems (a load, a new tree)
    // are refused as Xerces refuses a parse inside its parse, before they
    // change anything.
    void RefuseDuringLoad() const;

    // The tree the methods work on: 2006 when there is none.
    DOMDocument* Tree() const { return Available(m_pDocument); }
    // The tree's error checking follows QVXML_OPT_ERRORCHECKING of the
    // options word; after every new tree.
    void ApplyErrorChecking();

    DOMDocument* m_pDocument = nullptr;
    // Xerces makes a copy of a parsed tree with the source parser's memory:
    // a copy that this object owns keeps that memory alive until it goes.
    ParserSecurity::MemoryHold m_treeMemory;
    // Owns the trees it parses. Members declared after it go before it.
    // The parser's expansion budget and memory; it outlives the parser and
    // the trees the parser makes.
    ParserSecurity m_security;
    CQV_DOMParser m_parser;
    // The loads' problems: its collection, made through the host's factory.
    CQV_XMLDOMErrorHandler m_errorHandler;
    ULONG m_options = QVXML_OPT_DEFAULT;
    // Set for the length of a load's parse only.
    bool m_loading = false;
    // Set for the length of a save only.
    XERCES_CPP_NAMESPACE::XMLFormatter* m_saveFormatter = nullptr;
    // Set while SaveDocumentIntoString saves into its own new temporary file,
    // which holds nothing to keep: that save writes the file in place.
    bool m_savingIntoOwnFile = false;
};
