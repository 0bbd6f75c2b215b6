// The string table. Its texts are stored back to back in one array without
// terminators, as in a Windows string-table resource: the length of an entry
// is the only end of its text.
#include <array>
#include <cstddef>
#include <string_view>

#include "resources/ModuleResources.h"

namespace {

struct TableText {
    UINT id;
    std::u16string_view text;
};

constexpr TableText kTexts[] = {
    // DOM exception codes; 16 and 17 have no text.
    {0, u"NO EXCEPTION OCCURRED"},
    {1, u"INDEX SIZE ERROR"},
    {2, u"DOMSTRING SIZE ERROR"},
    {3, u"HIERARCHY REQUEST ERROR"},
    {4, u"WRONG DOCUMENT ERROR"},
    {5, u"INVALID CHARACTER ERROR"},
    {6, u"NO DATA ALLOWED ERROR"},
    {7, u"NO MODIFICATION ALLOWED ERROR"},
    {8, u"OBJECT NOT FOUND ERROR"},
    {9, u"THE REQUESTED OPERATION IS NOT SUPPORTED"},
    {10, u"OBJECT BEING ACCESSED IS CURRENTLY IN USE"},
    {11, u"THE CURRENT STATE IS NOT VALID FOR THE REQUESTED OPERATION"},
    {12, u"THE RESULTANT SYNTAX IS INCORRECT"},
    {13, u"THE REQUIRED MODIFICATION IS INVALID"},
    {14, u"NAMESPACE ERROR"},
    {15, u"INVALID ACCESS ERROR"},
    // The module's own errors.
    {2000, u"INVALID QUORVANE STRING"},
    {2001, u"INSUFFICIENT MEMORY FOR ALLOCATION"},
    {2002, u"FAILED TO CREATE STRING"},
    {2003, u"A SUPPLIED POINTER IS INVALID"},
    {2004, u"TEMPORARY FILE CREATION FAILURE"},
    {2005, u"REQUIRED NAMED NODE MAP CANNOT BE CREATED"},
    {2006, u"THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE"},
    {2007, u"REQUIRED NODE LIST CANNOT BE CREATED"},
    {2008, u"AN OBJECT BEING ACCESSED IS ALREADY IN USE"},
    {2009, u"AN UNSPECIFIED EXCEPTION OCCURRED"},
    {2010, u"AN EXCEPTION OCCURRED WHILE INFORMATION ON ANOTHER EXCEPTION WAS BEING OBTAINED"},
    {2011, u"NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY"},
    // Pieces of a composed message.
    {3000, u"."},
    {3001, u" "},
    {3002, u"EXCEPTION OCCURRED IN FUNCTION: "},
    {3003, u"EXTRA INFORMATION: "},
};

constexpr std::size_t kTextUnits = [] {
    std::size_t units = 0;
    for (const TableText& entry : kTexts)
        units += entry.text.size();
    return units;
}();

constexpr std::array<WCHAR, kTextUnits> kTextStore = [] {
    std::array<WCHAR, kTextUnits> store{};
    std::size_t at = 0;
    for (const TableText& entry : kTexts)
        for (const char16_t unit : entry.text)
            store[at++] = unit;
    return store;
}();

constexpr std::array<STRINGTABLE_ENTRY, std::size(kTexts)> kStringTable = [] {
    std::array<STRINGTABLE_ENTRY, std::size(kTexts)> table{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        table[i] = STRINGTABLE_ENTRY{kTexts[i].id, kTextStore.data() + at, static_cast<int>(kTexts[i].text.size())};
        at += kTexts[i].text.size();
    }
    return table;
}();

static_assert(kStringTable[22].id == 2006 && kStringTable[22].length == 69);

}  // namespace

const MODULE_RESOURCES g_ModuleResources = {kStringTable.data(), kStringTable.size()};
