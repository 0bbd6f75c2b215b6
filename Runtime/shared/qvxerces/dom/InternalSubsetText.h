// The internal subset as text that parses again to the same declarations:
// each declaration written from what the DTD scanner made of it, with
// literals escaped so that a reload reads the same values, names and ids
// whole, comments and processing instructions as they were.
#pragma once

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/framework/XMLNotationDecl.hpp>
#include <xercesc/validators/DTD/DTDAttDef.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include "dom/XMLCharacterRules.h"

namespace subset {

using XERCES_CPP_NAMESPACE::XMLBuffer;

// <!ENTITY [% ]name "value"> or with its ids and notation.
void AppendEntity(XMLBuffer& text, const XERCES_CPP_NAMESPACE::DTDEntityDecl& entity, XMLVersion version);
// <!NOTATION name PUBLIC "p" ["s"]> or <!NOTATION name SYSTEM "s">.
void AppendNotation(XMLBuffer& text, const XERCES_CPP_NAMESPACE::XMLNotationDecl& notation);
// <!ELEMENT name content>.
void AppendElement(XMLBuffer& text, const XERCES_CPP_NAMESPACE::DTDElementDecl& element);
// "<!ATTLIST name", then each definition after a blank, then ">".
void AppendAttributeListStart(XMLBuffer& text, const XERCES_CPP_NAMESPACE::DTDElementDecl& element);
void AppendAttributeDefinition(XMLBuffer& text, const XERCES_CPP_NAMESPACE::DTDAttDef& definition, XMLVersion version);
void AppendAttributeListEnd(XMLBuffer& text);
void AppendComment(XMLBuffer& text, const XMLCh* comment);
void AppendProcessingInstruction(XMLBuffer& text, const XMLCh* target, const XMLCh* data);

}  // namespace subset
