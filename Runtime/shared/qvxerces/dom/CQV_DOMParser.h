// CQV_DOMParser: the Xerces DOM parser that a document object embeds. It is
// Xerces' XercesDOMParser, made with the memory manager of its
// ParserSecurity, and it charges the parse's expansion budget
// (core/CQV_SecuredParser.h), so that a document that expands entities
// without bound stops with a fatal problem instead of exhausting the host's
// memory. It writes the internal subset that the tree keeps itself, one
// declaration at a time (dom/InternalSubsetText.h), so that a saved document
// declares again what its source declared.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "core/CQV_SecuredParser.h"
#include "dom/XMLCharacterRules.h"

class CQV_DOMParser final : public CQV_SecuredParser<XERCES_CPP_NAMESPACE::XercesDOMParser> {
public:
    // security must outlive the parser and every tree it parses.
    explicit CQV_DOMParser(ParserSecurity& security);

    const XMLScanner& Scanner() const override;

    void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void startDocument() override;
    // An end tag with no element open in the tree is dropped.
    void endElement(const XMLElementDecl& element, unsigned int uriId, bool isRoot, const XMLCh* prefix) override;
    // An entity reference while the tree has no document type is charged
    // but not built.
    void startEntityReference(const XMLEntityDecl& entity) override;
    void endEntityReference(const XMLEntityDecl& entity) override;
    // Kept entity references: Xerces marks a reference's content read-only
    // and copies it into its entity by recursion, so the content below an
    // outermost reference may nest kDeepestCopied levels (dom/DeepTrees.h),
    // as a copied subtree may; past that the parse stops with a fatal problem.
    void startElement(const XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                      const XMLAttributes& attributes, XMLSize_t attributeCount, bool isEmpty, bool isRoot) override;

    // The document-type handler: the declarations are charged and reach the
    // tree through Xerces' own handler, their text through the module's.
    void resetDocType() override;
    void startIntSubset() override;
    void endIntSubset() override;
    void entityDecl(const DTDEntityDecl& entity, bool isPEDecl, bool isIgnored) override;
    void notationDecl(const XMLNotationDecl& notation, bool isIgnored) override;
    void elementDecl(const DTDElementDecl& element, bool isIgnored) override;
    void startAttList(const DTDElementDecl& element) override;
    void attDef(const DTDElementDecl& element, const DTDAttDef& definition, bool ignoring) override;
    void endAttList(const DTDElementDecl& element) override;
    void doctypeComment(const XMLCh* comment) override;
    void doctypePI(const XMLCh* target, const XMLCh* data) override;
    void doctypeWhitespace(const XMLCh* chars, XMLSize_t length) override;

private:
    // A level opens (an element, a kept reference) or closes.
    void OpenLevel();
    void CloseLevel() noexcept;

    // For each open entity reference, whether the tree got it.
    std::vector<bool> m_referencesBuilt;
    // While the internal subset is read (Xerces' own handler is never told,
    // so it writes none of its text), with the document's version.
    bool m_inInternalSubset = false;
    bool m_inAttributeList = false;
    XMLVersion m_version = XMLVersion::V1_0;
    // The levels open in the tree, and how many of them were open when the
    // outermost kept reference opened (none open: no kept reference is).
    std::size_t m_openLevels = 0;
    std::optional<std::size_t> m_referenceBase;
};
