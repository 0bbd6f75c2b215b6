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
    {QVXML_TEXT_PARSE_ERRORS, QV_TEXT("The document has errors.")},
    {QVXML_TEXT_TRACE_ATTRIBUTE, QV_TEXT("Attribute %s/@%s")},
    {QVXML_TEXT_TRACE_ELEMENT, QV_TEXT("Element %s")},
    {QVXML_TEXT_SKIPPED_ITEM, QV_TEXT("(skipped)")},
    {QVXML_TEXT_EMPTY_ELEMENT, QV_TEXT("(empty)")},
    {QVXML_TEXT_ROW_END, QV_TEXT("-- end of row --")},
    {QVXML_TEXT_NULL_TEXT, QV_TEXT("(null)")},
};

}  // namespace

QVCORE_API const WCHAR* QVCORE_GetResourceText(std::uint32_t id)
{
    for (const HostText& entry : kHostTexts)
        if (entry.id == id)
            return entry.text;
    return QV_TEXT("");
}
