// The registry's file: read whole and replaced whole, under a lock file
// beside it.
#pragma once

#include <functional>
#include <string>

#include "RegistryTree.h"

namespace qvplatform {

class RegistryFile {
public:
    explicit RegistryFile(std::string path) : m_path(std::move(path)) {}

    // The stored tree; a missing or damaged file reads as an empty registry.
    RegistryKey Read() const;

    // Runs change on the stored tree under the exclusive lock, and stores the
    // tree when change reports that it changed it (and returns success). The
    // file is replaced in one step, so readers see the old or the new tree; a
    // damaged file is first kept aside as "<file>.damaged".
    using Change = std::function<LSTATUS(RegistryKey& root, bool& changed)>;
    LSTATUS Modify(const Change& change) const;

private:
    std::string m_path;
};

}  // namespace qvplatform
