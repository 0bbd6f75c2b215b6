// New trees and document types from Xerces' DOM implementation, for the
// document's CreateDocument and the implementation object's methods. Each is
// held by an owner that releases it until something takes it over, so that
// no failure on the way leaks one.
//
// A document type that Xerces' implementation makes belongs to no tree until
// a tree is made with it. Xerces gives it the new tree before it makes the
// document element, and when that fails the type is left pointing into the
// freed tree, beyond any safe release. So the tree is made first, with its
// document element, and the type is inserted before that element afterwards:
// the same tree, and a type that stays whole when the tree cannot be made.
#pragma once

#include <memory>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

// Releases a node that no tree holds: a new document, or a document type
// that belongs to none. The owner goes while a failure unwinds, so nothing may
// leave it: Xerces' release itself needs memory, and when none is left the
// node stays unreleased rather than the host's process ending.
struct ReleaseXercesNode {
    void operator()(XERCES_CPP_NAMESPACE::DOMNode* node) const noexcept
    {
        try {
            node->release();
        } catch (...) {
        }
    }
};
template <class Node>
using XercesNodeOwner = std::unique_ptr<Node, ReleaseXercesNode>;

// A document type of no tree. An empty name gives Xerces' INVALID_CHARACTER
// error, as the document's own creators do; Xerces' implementation cannot take
// a null name.
XercesNodeOwner<XERCES_CPP_NAMESPACE::DOMDocumentType> NewDocumentType(
    XERCES_CPP_NAMESPACE::DOMImplementation& implementation, const XMLCh* qualifiedName, const XMLCh* publicId,
    const XMLCh* systemId);

// A new tree with its document element (none for an empty qualified name)
// and, when documentType is given, that document type as the child before it.
// The type belongs to the tree once this returns; a type of another tree
// gives Xerces' WRONG_DOCUMENT error. Throws Xerces' DOMException for a name
// it refuses.
XercesNodeOwner<XERCES_CPP_NAMESPACE::DOMDocument> NewTree(XERCES_CPP_NAMESPACE::DOMImplementation& implementation,
                                                           const XMLCh* namespaceURI, const XMLCh* qualifiedName,
                                                           XERCES_CPP_NAMESPACE::DOMNode* documentType);

// Whether node is a document type that Xerces' implementation made and that
// no tree has been given yet. One that a tree takes goes to
// CQV_XMLDOMTreeMark::KeepHeapDocumentType.
bool IsStandaloneDocumentType(const XERCES_CPP_NAMESPACE::DOMNode& node) noexcept;
