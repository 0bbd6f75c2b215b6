// qvxml's command line: options anywhere among the operands (GNU getopt_long:
// "--opt value", "--opt=value", "--" ends the options), the command as the
// first operand, each command with the options and operands it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvxml {

// How loads validate: against the document's grammar always, never, or
// only when the document has a document type declaration.
enum class Validation { Always, Never, Auto };

struct Invocation {
    std::string command;
    std::vector<std::string> operands;
    std::string modulePath;
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool indent = false;
    bool fromMemory = false;
    std::optional<std::string> encoding;
    std::optional<std::string> traceLog;
    std::optional<std::string> templateFile;
    // Given: the options word as it stands, else the module's own word with
    // the validation bit set by the validation.
    std::optional<std::uint32_t> optionsWord;
    std::optional<Validation> validation;
};

// The invocation, or nothing after a usage error (told on standard error
// with the usage text).
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& arguments);

// The whole usage text.
extern const char* const kUsage;

}  // namespace qvxml
