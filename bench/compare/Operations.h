// The operations the benchmark measures, each beside its floor: a trial is
// made (untimed: the input loaded, a document parsed), run once (timed) and
// destroyed (untimed).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Inputs.h"

namespace qvbench {

class Trial {
public:
    virtual ~Trial() = default;
    virtual void Run() = 0;
};

enum class Role {
    // The module, loaded as the host loads it.
    Module,
    // What the module's figure is measured against.
    Floor,
    // Shown for reference; no figure.
    Reference,
};

struct Operation {
    // "load/module": the group, then who does it.
    std::string name;
    Role role;
    // Only on the record shape (the template describes records).
    bool recordsOnly;
    std::unique_ptr<Trial> (*make)(const LoadedInput& input);
};

// Where trials write their files and find the template: set once by main.
void SetWorkFolder(const std::filesystem::path& folder);
const std::filesystem::path& WorkFolder();

const std::vector<Operation>& Operations();
const Operation* FindOperation(const std::string& name);
bool AppliesTo(const Operation& operation, const InputEntry& input);

// The file an operation's save writes for an input.
std::filesystem::path OutputFile(const std::string& operation, const InputEntry& input);

// Nodes below the document, counted through the module's wrappers.
std::size_t ModuleWalkCount(const LoadedInput& input);
std::size_t FloorWalkCount(const LoadedInput& input);

// The heap held around a wrapper walk, in bytes (glibc's count of blocks in
// use): what the walk leaves once its wrappers are released, and what is
// left once the document is too; and what a save leaves.
struct KeptMemory {
    std::size_t nodes = 0;
    long long afterWalk = 0;
    long long afterRelease = 0;
    // What a compact save of a freshly loaded document leaves in it.
    long long afterSave = 0;
};
KeptMemory MeasureKeptMemory(const LoadedInput& input);

}  // namespace qvbench
