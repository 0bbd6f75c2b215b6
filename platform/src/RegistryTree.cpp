// Lookups by folded name and the teardown of a key tree.
#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include "RegistryTree.h"

namespace qvplatform {

std::u16string FoldedName(std::u16string_view name)
{
    if (name.empty())
        return {};  // ICU refuses a null text, as an empty view may hold
    // Full folding may lengthen a name (U+00DF folds to "ss"): ask again with
    // the length ICU reports.
    std::u16string folded(name.size(), u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), name.data(),
                                             static_cast<int32_t>(name.size()), U_FOLD_CASE_DEFAULT, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            folded.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status))
            break;
        folded.resize(static_cast<std::size_t>(length));
        return folded;
    }
    return std::u16string(name);
}

RegistryKey::~RegistryKey()
{
    std::vector<std::unique_ptr<RegistryKey>> pending = subkeys.TakeAll();
    while (!pending.empty()) {
        std::unique_ptr<RegistryKey> key = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<RegistryKey>& subkey : key->subkeys.TakeAll())
            pending.push_back(std::move(subkey));
        // key, now without subkeys, goes here without recursing.
    }
}

RegistryKey* RegistryKey::Find(const RegistryPath& path)
{
    RegistryKey* key = this;
    for (const std::u16string& part : path) {
        key = key->subkeys.Find(part);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

}  // namespace qvplatform
