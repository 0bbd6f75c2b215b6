// The host's own texts by number. Only those that qvxerces asks for are
// known; every other id gives an empty text.
#include <cstdint>

#include "qvcore/qvcore.h"
#include "qvxerces/QVXMLHostTexts.h"

namespace {

struct HostText {
    std::uint32_t id;
    const WCHAR* text;
};

constexpr HostText kHostTexts[] = {
    {QVXML_TEXT_PARSE_ERRORS, u"The document has errors."},
    {QVXML_TEXT_TRACE_ATTRIBUTE, u"Attribute %s/@%s"},
    {QVXML_TEXT_TRACE_ELEMENT, u"Element %s"},
    {QVXML_TEXT_SKIPPED_ITEM, u"(skipped)"},
    {QVXML_TEXT_EMPTY_ELEMENT, u"(empty)"},
    {QVXML_TEXT_ROW_END, u"-- end of row --"},
    {QVXML_TEXT_NULL_TEXT, u"(null)"},
};

}  // namespace

QVCORE_API const WCHAR* QVCORE_GetResourceText(std::uint32_t id)
{
    for (const HostText& entry : kHostTexts)
        if (entry.id == id)
            return entry.text;
    return u"";
}
