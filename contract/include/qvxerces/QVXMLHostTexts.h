// Ids of the host texts (QVCORE_GetResourceText) that the module uses.
#pragma once

#include <cstdint>

enum : std::uint32_t {
    QVXML_TEXT_PARSE_ERRORS = 1106,
    QVXML_TEXT_TRACE_ATTRIBUTE = 1117,  // format with two %s: path, attribute name
    QVXML_TEXT_TRACE_ELEMENT = 1118,    // format with one %s
    QVXML_TEXT_SKIPPED_ITEM = 1124,
    QVXML_TEXT_EMPTY_ELEMENT = 1125,
    QVXML_TEXT_ROW_END = 1126,
    QVXML_TEXT_NULL_TEXT = 1130,
};
