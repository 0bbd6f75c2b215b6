#include "dom/XMLCharacterRules.h"

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "qvplatform/platform.h"

XERCES_CPP_NAMESPACE_USE

XMLVersion VersionOf(const DOMDocument* document) noexcept
{
    return document && XMLString::equals(document->getXmlVersion(), XMLUni::fgVersion1_1) ? XMLVersion::V1_1
                                                                                          : XMLVersion::V1_0;
}

bool IsForbiddenCharacter(XMLCh unit, XMLVersion version) noexcept
{
    if (unit == 0xFFFE || unit == 0xFFFF || unit == 0)
        return true;
    return version == XMLVersion::V1_0 && unit < 0x20 && unit != 0x9 && unit != 0xA && unit != 0xD;
}

bool IsRestrictedCharacter(XMLCh unit, XMLVersion version) noexcept
{
    if (version == XMLVersion::V1_0)
        return false;
    return (unit >= 0x1 && unit < 0x20 && unit != 0x9 && unit != 0xA && unit != 0xD) ||
           (unit >= 0x7F && unit <= 0x9F && unit != 0x85);
}

bool NeedsReference(XMLCh unit, XMLVersion version) noexcept
{
    if (unit == 0xD)
        return true;
    return version == XMLVersion::V1_1 && (IsRestrictedCharacter(unit, version) || unit == 0x85 || unit == 0x2028);
}

CharacterReference ReferenceTo(XMLCh unit) noexcept
{
    CharacterReference reference{};
    XMLCh* out = reference.text;
    *out++ = QV_TEXT('&');
    *out++ = QV_TEXT('#');
    // At most five digits for a code unit.
    XMLCh digits[5];
    int count = 0;
    unsigned int value = unit;
    do {
        digits[count++] = static_cast<XMLCh>(QV_TEXT('0') + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    *out++ = QV_TEXT(';');
    *out = 0;
    return reference;
}
