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
    WideStringView text;
};

constexpr TableText kTexts[] = {
    // DOM exception codes; 16 and 17 have no text.
    {0, QV_TEXT("NO EXCEPTION OCCURRED")},
    {1, QV_TEXT("INDEX SIZE ERROR")},
    {2, QV_TEXT("DOMSTRING SIZE ERROR")},
    {3, QV_TEXT("HIERARCHY REQUEST ERROR")},
    {4, QV_TEXT("WRONG DOCUMENT ERROR")},
    {5, QV_TEXT("INVALID CHARACTER ERROR")},
    {6, QV_TEXT("NO DATA ALLOWED ERROR")},
    {7, QV_TEXT("NO MODIFICATION ALLOWED ERROR")},
    {8, QV_TEXT("OBJECT NOT FOUND ERROR")},
    {9, QV_TEXT("THE REQUESTED OPERATION IS NOT SUPPORTED")},
    {10, QV_TEXT("OBJECT BEING ACCESSED IS CURRENTLY IN USE")},
    {11, QV_TEXT("THE CURRENT STATE IS NOT VALID FOR THE REQUESTED OPERATION")},
    {12, QV_TEXT("THE RESULTANT SYNTAX IS INCORRECT")},
    {13, QV_TEXT("THE REQUIRED MODIFICATION IS INVALID")},
    {14, QV_TEXT("NAMESPACE ERROR")},
    {15, QV_TEXT("INVALID ACCESS ERROR")},
    // The module's own errors.
    {2000, QV_TEXT("INVALID QUORVANE STRING")},
    {2001, QV_TEXT("INSUFFICIENT MEMORY FOR ALLOCATION")},
    {2002, QV_TEXT("FAILED TO CREATE STRING")},
    {2003, QV_TEXT("A SUPPLIED POINTER IS INVALID")},
    {2004, QV_TEXT("TEMPORARY FILE CREATION FAILURE")},
    {2005, QV_TEXT("REQUIRED NAMED NODE MAP CANNOT BE CREATED")},
    {2006, QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE")},
    {2007, QV_TEXT("REQUIRED NODE LIST CANNOT BE CREATED")},
    {2008, QV_TEXT("AN OBJECT BEING ACCESSED IS ALREADY IN USE")},
    {2009, QV_TEXT("AN UNSPECIFIED EXCEPTION OCCURRED")},
    {2010, QV_TEXT("AN EXCEPTION OCCURRED WHILE INFORMATION ON ANOTHER EXCEPTION WAS BEING OBTAINED")},
    {2011, QV_TEXT("NO INTERFACE POINTER TO A QUORVANE OBJECT FACTORY")},
    // Pieces of a composed message.
    {3000, QV_TEXT(".")},
    {3001, QV_TEXT(" ")},
    {3002, QV_TEXT("EXCEPTION OCCURRED IN FUNCTION: ")},
    {3003, QV_TEXT("EXTRA INFORMATION: ")},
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
        for (const WCHAR unit : entry.text)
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
