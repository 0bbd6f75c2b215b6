/*
 * Turns declarations that Xerces holds in its DTD objects back into markup, appending each to the
 * caller's buffer and adding no line break or blank between one declaration and the next. An
 * entity, a notation, an element, a comment or a processing instruction takes one call. An
 * attribute list takes a sequence: the start, one call per attribute, then the end. Literals and
 * external ids go through shared helpers that choose quotes and references. The XML version passed
 * in matters only to entity values and attribute defaults, where NeedsReference uses it.
 */
#include "dom/InternalSubsetText.h"

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "core/CQVXML_String.h"

XERCES_CPP_NAMESPACE_USE

namespace subset {

namespace {

void AppendReference(XMLBuffer& text, XMLCh unit) { text.append(ReferenceTo(unit).text); }

// An entity value's literal: a reload replaces character references and
// parameter-entity references in it, so "&", "%" and the quote are written
// as references, as is every character that would read back otherwise.
void AppendEntityValue(XMLBuffer& text, const XMLCh* value, XMLVersion version)
{
    text.append(QV_TEXT('"'));
    // "<" is not in this test, since markup in an entity's value must stay markup: <b>x</b> goes
    // out unchanged. The value &b; goes out as a reference to "&" followed by b; and reads back as
    // &b;. A null value gives the empty literal "".
    for (const XMLCh* unit = value; unit && *unit; ++unit) {
        if (*unit == QV_TEXT('&') || *unit == QV_TEXT('%') || *unit == QV_TEXT('"') || NeedsReference(*unit, version))
            AppendReference(text, *unit);
        else
            text.append(*unit);
    }
    text.append(QV_TEXT('"'));
}

// An attribute default's literal, escaped as the writer escapes attribute
// values: a reload replaces references and turns TAB, LF and CR into blanks.
void AppendAttributeValue(XMLBuffer& text, const XMLCh* value, XMLVersion version)
{
    text.append(QV_TEXT('"'));
    for (const XMLCh* unit = value; unit && *unit; ++unit) {
        // "<" is a reference here because an attribute value may not hold it literally. "%" needs
        // none: parameter entities are not recognised in attribute values. CR is not listed, so
        // NeedsReference decides about it.
        if (*unit == QV_TEXT('&') || *unit == QV_TEXT('<') || *unit == QV_TEXT('"') || *unit == QV_TEXT('\t') ||
            *unit == QV_TEXT('\n') || NeedsReference(*unit, version))
            AppendReference(text, *unit);
        else
            text.append(*unit);
    }
    text.append(QV_TEXT('"'));
}

// A system literal in the quote that it does not hold; an empty one when
// there is none (Xerces keeps SYSTEM "" as no id).
void AppendSystemLiteral(XMLBuffer& text, const XMLCh* id)
{
    // indexOf gives -1 when the character is absent: the id a"b goes into single quotes, any id
    // without a double quote into double ones.
    const XMLCh quote = id && XMLString::indexOf(id, QV_TEXT('"')) >= 0 ? QV_TEXT('\'') : QV_TEXT('"');
    text.append(quote);
    if (id)
        text.append(id);
    text.append(quote);
}

// A public id never holds a double quote.
void AppendPublicLiteral(XMLBuffer& text, const XMLCh* id)
{
    text.append(QV_TEXT('"'));
    if (id)
        text.append(id);
    text.append(QV_TEXT('"'));
}

// " PUBLIC "p" "s"" or " SYSTEM "s"".
void AppendExternalId(XMLBuffer& text, const XMLCh* publicId, const XMLCh* systemId, bool systemRequired)
{
    if (publicId) {
        text.append(QV_TEXT(" PUBLIC "));
        AppendPublicLiteral(text, publicId);
        // With the public id p and no system id, an entity, whose grammar demands both, becomes
        // PUBLIC "p" "", while a notation may stop after PUBLIC "p".
        if (systemId || systemRequired) {
            text.append(QV_TEXT(' '));
            AppendSystemLiteral(text, systemId);
        }
    } else {
        text.append(QV_TEXT(" SYSTEM "));
        AppendSystemLiteral(text, systemId);
    }
}

// The keyword of an attribute type, or null where there is none to write: an enumeration is
// declared by its list of names alone.
const XMLCh* TypeName(XMLAttDef::AttTypes type) noexcept
{
    switch (type) {
    case XMLAttDef::CData:
        return XMLUni::fgCDATAString;
    case XMLAttDef::ID:
        return XMLUni::fgIDString;
    case XMLAttDef::IDRef:
        return XMLUni::fgIDRefString;
    case XMLAttDef::IDRefs:
        return XMLUni::fgIDRefsString;
    case XMLAttDef::Entity:
        return XMLUni::fgEntityString;
    case XMLAttDef::Entities:
        return XMLUni::fgEntitiesString;
    case XMLAttDef::NmToken:
        return XMLUni::fgNmTokenString;
    case XMLAttDef::NmTokens:
        return XMLUni::fgNmTokensString;
    case XMLAttDef::Notation:
        return XMLUni::fgNotationString;
    default:
        return nullptr;
    }
}

// "(a|b)" from the blank-separated names Xerces keeps.
void AppendEnumeration(XMLBuffer& text, const XMLCh* names)
{
    text.append(QV_TEXT('('));
    // Each blank becomes one bar, so the names must be parted by single blanks, with none at
    // either end.
    for (const XMLCh* unit = names; unit && *unit; ++unit)
        text.append(*unit == QV_TEXT(' ') ? QV_TEXT('|') : *unit);
    text.append(QV_TEXT(')'));
}

}  // namespace

void AppendEntity(XMLBuffer& text, const DTDEntityDecl& entity, XMLVersion version)
{
    text.append(QV_TEXT("<!ENTITY "));
    if (entity.getIsParameter())
        text.append(QV_TEXT("% "));
    text.append(entity.getName());
    if (entity.isExternal()) {
        AppendExternalId(text, entity.getPublicId(), entity.getSystemId(), true);
        // Only an unparsed entity names a notation, and NDATA is allowed only after an external
        // id.
        if (entity.getNotationName()) {
            text.append(QV_TEXT(" NDATA "));
            text.append(entity.getNotationName());
        }
    } else {
        text.append(QV_TEXT(' '));
        AppendEntityValue(text, entity.getValue(), version);
    }
    text.append(QV_TEXT('>'));
}

void AppendNotation(XMLBuffer& text, const XMLNotationDecl& notation)
{
    text.append(QV_TEXT("<!NOTATION "));
    text.append(notation.getName());
    // AppendExternalId tests for null alone, so empty ids are made null first; otherwise an empty
    // public id would select the PUBLIC form. With both ids absent the result is SYSTEM "".
    const XMLCh* const publicId = CQVXML_String::IsEmpty(notation.getPublicId()) ? nullptr : notation.getPublicId();
    const XMLCh* const systemId = CQVXML_String::IsEmpty(notation.getSystemId()) ? nullptr : notation.getSystemId();
    AppendExternalId(text, publicId, systemId, false);
    text.append(QV_TEXT('>'));
}

void AppendElement(XMLBuffer& text, const DTDElementDecl& element)
{
    text.append(QV_TEXT("<!ELEMENT "));
    text.append(element.getFullName());
    // The text already has its own parentheses, or is the keyword EMPTY or ANY, so nothing is
    // added around it.
    if (const XMLCh* const content = element.getFormattedContentModel()) {
        text.append(QV_TEXT(' '));
        text.append(content);
    }
    text.append(QV_TEXT('>'));
}

// Leaves the declaration open: AppendAttributeListEnd must follow, even when no attribute was
// written between them.
void AppendAttributeListStart(XMLBuffer& text, const DTDElementDecl& element)
{
    text.append(QV_TEXT("<!ATTLIST "));
    text.append(element.getFullName());
}

void AppendAttributeDefinition(XMLBuffer& text, const DTDAttDef& definition, XMLVersion version)
{
    text.append(QV_TEXT(' '));
    text.append(definition.getFullName());
    const XMLAttDef::AttTypes type = definition.getType();
    if (const XMLCh* const name = TypeName(type)) {
        text.append(QV_TEXT(' '));
        text.append(name);
    }
    // A notation type has both keyword and list, NOTATION (a|b); an enumeration just (a|b).
    if (type == XMLAttDef::Notation || type == XMLAttDef::Enumeration) {
        text.append(QV_TEXT(' '));
        AppendEnumeration(text, definition.getEnumeration());
    }
    switch (definition.getDefaultType()) {
    case XMLAttDef::Required:
        text.append(QV_TEXT(" #REQUIRED"));
        break;
    case XMLAttDef::Implied:
        text.append(QV_TEXT(" #IMPLIED"));
        break;
    case XMLAttDef::Fixed:
        text.append(QV_TEXT(" #FIXED"));
        break;
    // A plain default has no keyword; its literal follows the type directly.
    default:
        break;
    }
    // Tested apart from the default type, as #FIXED needs its value too: k (a|b) #FIXED "a". An
    // empty value that is not null is still written, as "".
    if (const XMLCh* const value = definition.getValue()) {
        text.append(QV_TEXT(' '));
        AppendAttributeValue(text, value, version);
    }
}

void AppendAttributeListEnd(XMLBuffer& text) { text.append(QV_TEXT('>')); }

// References are not recognised inside a comment, so the text is copied as it stands and must not
// hold "--".
void AppendComment(XMLBuffer& text, const XMLCh* comment)
{
    text.append(QV_TEXT("<!--"));
    if (comment)
        text.append(comment);
    text.append(QV_TEXT("-->"));
}

void AppendProcessingInstruction(XMLBuffer& text, const XMLCh* target, const XMLCh* data)
{
    text.append(QV_TEXT("<?"));
    text.append(target);
    // The blank parts target from data; without data the result is just <?target?>.
    if (data && *data) {
        text.append(QV_TEXT(' '));
        text.append(data);
    }
    text.append(QV_TEXT("?>"));
}

}  // namespace subset
