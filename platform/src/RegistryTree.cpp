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
    // A destructor runs also while an exception for want of memory unwinds:
    // the keys still to go are linked through themselves, never collected in
    // a container that would have to grow.
    RegistryKey* pending = nullptr;
    const auto takeSubkeys = [&pending](RegistryKey& key) noexcept {
        for (std::unique_ptr<RegistryKey>& subkey : key.subkeys.TakeAll()) {
            RegistryKey* const taken = subkey.release();
            taken->m_nextToTakeApart = pending;
            pending = taken;
        }
    };
    takeSubkeys(*this);
    while (pending != nullptr) {
        RegistryKey* const key = pending;
        pending = key->m_nextToTakeApart;
        takeSubkeys(*key);
        // Without subkeys now, so it goes without recursing.
        delete key;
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
