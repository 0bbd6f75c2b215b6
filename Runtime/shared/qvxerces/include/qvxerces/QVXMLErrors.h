// Error codes of qvxerces (the ids of their texts in the module's string
// table) and the ids of the message pieces. Codes 1 to 17 are the DOM
// exception codes.
#pragma once

#include <cstdint>

enum : std::uint32_t {
    QVXML_ERR_NONE = 0,

    QVXML_ERR_INVALID_HOST_STRING = 2000,
    QVXML_ERR_OUT_OF_MEMORY = 2001,
    QVXML_ERR_STRING_CREATION = 2002,
    QVXML_ERR_INVALID_POINTER = 2003,
    QVXML_ERR_TEMP_FILE = 2004,
    QVXML_ERR_NAMED_NODE_MAP = 2005,
    QVXML_ERR_NO_XERCES_OBJECT = 2006,
    QVXML_ERR_NODE_LIST = 2007,
    QVXML_ERR_IN_USE = 2008,
    QVXML_ERR_UNSPECIFIED = 2009,
    QVXML_ERR_NESTED_EXCEPTION = 2010,
    QVXML_ERR_NO_OBJECT_FACTORY = 2011,

    QVXML_STR_PERIOD = 3000,
    QVXML_STR_SPACE = 3001,
    QVXML_STR_FUNCTION = 3002,
    QVXML_STR_EXTRA = 3003,
};
