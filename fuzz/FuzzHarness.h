// What every fuzz target shares: the module's code attached once for the
// process with the stand-in host's factory registered (libFuzzer's
// LLVMFuzzerInitialize is defined here for all of them), Xerces kept from
// reaching files and the network, host strings made from the fuzzer's bytes,
// and the check that a run left nothing alive. A target defines only:
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
//   {
//       const qvx::fuzz::RunCheck check("LoadWalkSave");
//       ...
//       return 0;
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "qvxerces/ComPtr.h"
#include "qvxerces/QVHostInterfaces.h"

namespace qvx::fuzz {

using Bytes = std::span<const std::uint8_t>;

// Attaches the module's code as the loader does (its string table, then
// process attach) with the ANSI code page of AnsiCodePageOfTarget and the
// registry store in the scratch folder (registry/registry.txt, which no
// target but the registry's touches), registers a host object factory, and swaps
// Xerces' file manager and network accessor for ones that refuse everything,
// so that no fuzzed system id opens a file or a connection. Once per process;
// the attachment ends at exit.
void AttachModule();

// The ANSI code page the module attaches with: 1252, as the tests attach
// with, unless the target defines this function (a weak definition here).
UINT AnsiCodePageOfTarget();

// The fuzzer's bytes as UTF-16 text, read as UTF-8 without refusing anything:
// a byte that starts no valid sequence stands for the character of its own
// value, and three-byte sequences may encode lone surrogates, so every text,
// unpaired surrogates included, has an input. The text ends before the first
// NUL, as a host string does. Its own on purpose: the platform layer's
// conversion (qvplatform/utf8.h) refuses what this one must take.
WideString TextFromBytes(Bytes bytes);

// A host string made by QVCORE, as the host hands one in; null only when
// QVCORE is out of memory.
ComPtr<IQV_HostString> HostString(WideStringView text);

// The input split at the first kSeparator: the part before and the part after
// (all of it and nothing when there is none).
inline constexpr std::string_view kSeparator = "\n--8<--\n";
std::pair<Bytes, Bytes> SplitAtSeparator(Bytes bytes);

// A hash of the input, from which a target takes the settings of its run
// (options bits, column counts), so that every input runs under some of them.
std::uint32_t SettingsOf(Bytes bytes);

// A folder of the process's own for the files a run writes.
const std::filesystem::path& ScratchFolder();

// Made at the start of a run: at its end checks that the module's live
// objects, QVCORE's blocks, pools, lists and host strings and the host's
// collections are back where they were, and that no QVCORE handle was
// misused; aborts with what it found
// otherwise, so the fuzzer keeps the input.
class RunCheck {
public:
    explicit RunCheck(const char* target);
    ~RunCheck();

    RunCheck(const RunCheck&) = delete;
    RunCheck& operator=(const RunCheck&) = delete;

private:
    struct Counts {
        std::uint32_t liveObjects = 0;
        std::uint32_t blocks = 0;
        std::uint32_t pools = 0;
        std::uint32_t lists = 0;
        std::uint32_t hostStrings = 0;
        std::uint32_t hostCollections = 0;
        bool operator==(const Counts&) const = default;
    };
    static Counts Now();

    const char* m_target;
    Counts m_atStart;
};

}  // namespace qvx::fuzz
