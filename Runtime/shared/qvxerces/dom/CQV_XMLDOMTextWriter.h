// The DOM text writer: a tree as XML text, through the formatter of the save
// in progress (CQV_XMLDOMDocument::GetFormatter) and under the options word
// of the node's document object. The compact writer adds no whitespace but a
// LF after the declaration and after each child of the document; the
// indented writer puts complex content on lines of its own, ends lines with
// CR LF and indents with one TAB per level.
//
// Both walk the tree with a stack of their own, never the call stack, so that
// a tree of any depth is written. They write each node from its Xerces node
// and make no wrapper, so that a save leaves the tree's links as they were
// and costs no more than the writing itself. The one thing that lives only in
// a wrapper, a document type's custom data, is read from the wrapper the host
// holds, if any. An exception from Xerces or the formatter leaves them at
// once, with what was written before in the output. A node that well-formed
// markup of the document's XML version cannot carry as it is (a comment
// holding "--", a processing instruction named xml, a character the version
// does not allow, a document without its element ...) stops the writing
// there and sets the stream's failure state, so that the save fails as a
// failed write does.
#pragma once

#include <ostream>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/XMLFormatter.hpp>

#include "dom/CQV_XMLDOMNode.h"

// The node and its subtree, compact. The stream is never written directly:
// every character goes through the document's formatter.
std::ostream& WriteNodeCompact(std::ostream& stream, CQV_XMLDOMNode* node);

// The node and its subtree, indented, the node's own markup at level.
void WriteNodeIndented(std::ostream& stream, CQV_XMLDOMNode* node, int level);

// The XML declaration of a document node, naming the formatter's encoding
// (else the document's own); nothing for a null argument or a node that is
// not a document. A document without a version gets none either, unless the
// formatter's encoding is one that a reader must be told
// (EncodingKnownWithoutDeclaration): then it is declared as XML 1.0.
void WriteXMLDecl(XERCES_CPP_NAMESPACE::DOMNode* node, XERCES_CPP_NAMESPACE::XMLFormatter* formatter);
