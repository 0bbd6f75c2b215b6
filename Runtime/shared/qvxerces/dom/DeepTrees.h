// Trees deeper than Xerces' recursions reach. Xerces walks a tree by
// recursion where it tells the user data of every node of a tree that is
// released (DOMDocumentImpl::releaseDocNotifyUserData) and where it copies a
// subtree (cloneNode and importNode, deep): on a thread's 8 MB stack the first
// overflows from about 175,000 levels, the copies from about 75,000. Xerces'
// parsers themselves take any depth.
//
//   ClearTreeMark(tree);          // every wrapper told
//   CutDeepSubtrees(*tree);
//   tree->release();
//
//   RefuseDeepCopy(*node);        // throws DOMException NOT_SUPPORTED_ERR
//   node->cloneNode(true);
#pragma once

#include <cstddef>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMNode.hpp>

// The levels below the document that a released tree keeps.
inline constexpr std::size_t kDeepestReleased = 1'000;
// The levels of the deepest subtree that a deep copy takes.
inline constexpr std::size_t kDeepestCopied = 10'000;

// Before a tree whose wrappers have all been told that it goes is released:
// cuts off what lies deeper than kDeepestReleased, which Xerces frees with
// the tree's memory all the same, unvisited. A read-only part (below an
// entity reference) goes from its reference on.
void CutDeepSubtrees(XERCES_CPP_NAMESPACE::DOMDocument& tree);

// Before a deep copy of node: a subtree deeper than kDeepestCopied is refused
// as unsupported (DOMException NOT_SUPPORTED_ERR), instead of the overflow of
// the stack that copying it would be.
// A document type's copy also copies each of its entities' replacement trees,
// which are refused alike; a copy into another tree (an import, into) makes
// every entity reference anew from into's entity, which is checked too.
void RefuseDeepCopy(const XERCES_CPP_NAMESPACE::DOMNode& node, const XERCES_CPP_NAMESPACE::DOMDocument* into = nullptr);
void RefuseDeepEntities(const XERCES_CPP_NAMESPACE::DOMDocumentType& documentType);
// Before Xerces makes a reference to the entity of that name in tree, which
// copies the entity's replacement tree: refused alike when it is too deep.
void RefuseDeepReference(const XERCES_CPP_NAMESPACE::DOMDocument& tree, const XMLCh* name);
