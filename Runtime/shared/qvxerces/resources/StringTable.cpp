// The string table. Its texts are stored back to back in one array without
// terminators, as in a Windows string-table resource: the length of an entry
// is the only end of its text.
#include <array>
#include <cstddef>
#include <string_view>

#include "resources/ModuleResources.h"
#include "resources/StringTableTexts.h"

namespace {

struct TableText {
    UINT id;
    WideStringView text;
};

#define QVXML_STRING_TABLE_ENTRY(id, text) {id, QV_TEXT(text)},
constexpr TableText kTexts[] = {QVXML_STRING_TABLE(QVXML_STRING_TABLE_ENTRY)};
#undef QVXML_STRING_TABLE_ENTRY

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
