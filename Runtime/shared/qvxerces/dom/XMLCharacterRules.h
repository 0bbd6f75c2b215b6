// What a text may hold in a document of its XML version, as the module's
// writers need it: the characters a document cannot hold at all, those that
// only a character reference can carry, and those that a reload would read
// as something else. Texts are taken code unit by code unit; a surrogate,
// paired or not, is left to the output encoding.
#pragma once

#include <xercesc/dom/DOMDocument.hpp>

enum class XMLVersion { V1_0, V1_1 };

// The version of the document, 1.0 for a tree that names none.
XMLVersion VersionOf(const XERCES_CPP_NAMESPACE::DOMDocument* document) noexcept;

// A character no document of the version can hold, not even as a reference:
// the C0 controls but TAB, LF and CR in 1.0, NUL in 1.1, and U+FFFE, U+FFFF.
bool IsForbiddenCharacter(XMLCh unit, XMLVersion version) noexcept;

// A character that may stand in a document of the version only as a
// reference: the restricted controls of 1.1.
bool IsRestrictedCharacter(XMLCh unit, XMLVersion version) noexcept;

// A character that a text written as it stands (a comment, a processing
// instruction, a CDATA section, a text without escapes) may hold.
inline bool MayStandAsItIs(XMLCh unit, XMLVersion version) noexcept
{
    return !IsForbiddenCharacter(unit, version) && !IsRestrictedCharacter(unit, version);
}

// A character that must be written as a reference to read back as itself
// (beyond the markup characters of each context): CR always (a reload reads
// it as LF); in 1.1 the restricted controls, which may only stand as
// references, and NEL and LINE SEPARATOR, which a reload reads as LF.
bool NeedsReference(XMLCh unit, XMLVersion version) noexcept;

// A printable ASCII character (U+0020 to U+007E): any document may hold it as
// it stands, and none reads it back as another. Most of a text is made of
// them, so the writers test this first.
inline bool IsPrintableAscii(XMLCh unit) noexcept { return unit >= 0x20 && unit < 0x7F; }

// "&#N;" with the code unit in decimal, terminated.
struct CharacterReference {
    XMLCh text[12];
};
CharacterReference ReferenceTo(XMLCh unit) noexcept;
