// Texts of the module's string table.
#pragma once

#include <cstdint>

#include "core/CQVXML_String.h"

// Assigns the text of string-table id to target and returns 0; when the table
// has no text under that id, returns -1 and leaves target as it was. The
// table's texts carry no terminator: exactly the length the table gives is
// taken. Throws std::bad_alloc when memory runs out.
std::int32_t LoadResourceString(std::uint32_t id, CQVXML_String& target);
