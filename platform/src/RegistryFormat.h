// The registry file's text: the tree as text and back, with no file of its
// own, so that the format can be tested and fuzzed by itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "RegistryTree.h"

namespace qvplatform {

std::string SerializeRegistry(const RegistryKey& root);
// Nothing for a text that is not a whole registry, or that goes beyond the
// registry's limits.
std::optional<RegistryKey> ParseRegistry(std::string_view text);

}  // namespace qvplatform
