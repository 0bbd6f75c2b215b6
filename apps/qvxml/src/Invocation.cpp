/*
 * Turns the argument vector into an Invocation, or reports a usage error together with the whole
 * usage text. ParseCommandLine lets getopt_long read the options first, storing each value and
 * remembering the ids seen. It then takes the first remaining operand as the command and checks
 * the ids and the operand count against that command's row in kCommands. The option ids tie the
 * tables together: kLongOptions yields them, kCommands lists them by command, and error messages
 * look their names up again. getopt_long keeps its position in global variables, so two parses
 * must not run at the same time.
 */
#include "Invocation.h"

#include <charconv>
#include <cstdio>
#include <getopt.h>
#include <set>
#include <string_view>

namespace qvxml {

// Kept by hand beside the tables below: a change to kCommands or kLongOptions needs its line here
// too.
const char* const kUsage =
    "usage: qvxml [OPTION]... COMMAND [OPERAND]...\n"
    "\n"
    "Loads the qvxerces module as the host runtime does and runs one of its\n"
    "services. FILE, IN and OUT may be \"-\": standard input or output.\n"
    "\n"
    "commands:\n"
    "  info                     the module's path, default and ANSI encodings,\n"
    "                           locale, and whether it could be unloaded now\n"
    "  encodings                the supported encodings, one per line\n"
    "  write IN OUT [ENC]       writes the UTF-8 text of IN (a leading mark is\n"
    "                           dropped) to OUT in ENC (default UTF-16LE)\n"
    "  register                 registers the module's document class\n"
    "  unregister               removes that registration\n"
    "  new                      builds a small document and prints its tree\n"
    "  load FILE                loads FILE and prints its problems on standard\n"
    "                           error as FILE:LINE:COLUMN: KIND: MESSAGE\n"
    "  save IN [OUT]            loads IN and writes it to OUT (default: standard\n"
    "                           output) in the encoding the declaration names\n"
    "  import COLUMNS FILE      imports the data file FILE, COLUMNS (0 to 32767)\n"
    "                           records a row, and prints the rows tab-separated\n"
    "                           (a tab, CR, LF or backslash in a value as \\t,\n"
    "                           \\r, \\n, \\\\)\n"
    "  help                     this text\n"
    "\n"
    "options:\n"
    "  --module PATH            the module (default $QVXML_MODULE, else the one\n"
    "                           beside qvxml's libraries)\n"
    "  --validate=WHEN          load and save: always, never, or auto (the\n"
    "                           default: when the document has a DOCTYPE)\n"
    "  --options HEX            load and save: the document's options word as\n"
    "                           it stands (--validate then sets its 0x1 bit)\n"
    "  --memory                 load: the file's UTF-8 text as a host string\n"
    "  --indent                 save: indented\n"
    "  --encoding ENC           save: in ENC rather than the document's own\n"
    "  --string                 import: the file's UTF-8 text as a host string\n"
    "                           (read as UTF-8 or UTF-16 when its declaration\n"
    "                           names them, else through the ANSI code page)\n"
    "  --trace LOG              import: writes the import's trace to LOG\n"
    "  --template TEMPLATE      import: by the XML template TEMPLATE\n"
    "  -q, --quiet              no progress indicator\n"
    "  -h, --help               this text\n"
    "  -V, --version            qvxml's version and the module's\n"
    "\n"
    "exit status: 0 success, 1 the document had problems, 2 usage,\n"
    "3 a file could not be read or written, 4 out of memory\n";

namespace {

// Ids start at 256, above the character codes, so a long option cannot be mistaken for a short one
// such as 'q'. The order matters: ParseCommandLine treats ids from kValidate up as bound to
// certain commands, so an option valid everywhere has to stand below it, as kModule does.
enum OptionId : int {
    kModule = 256,
    kValidate,
    kOptions,
    kMemory,
    kIndent,
    kEncoding,
    kString,
    kTrace,
    kTemplate,
};

// The null flag pointers make getopt_long return the last field instead of storing it. The last
// three options return their letters, so the long and short forms share one case in the switch.
const option kLongOptions[] = {
    {"module", required_argument, nullptr, kModule},
    {"validate", required_argument, nullptr, kValidate},
    {"options", required_argument, nullptr, kOptions},
    {"memory", no_argument, nullptr, kMemory},
    {"indent", no_argument, nullptr, kIndent},
    {"encoding", required_argument, nullptr, kEncoding},
    {"string", no_argument, nullptr, kString},
    {"trace", required_argument, nullptr, kTrace},
    {"template", required_argument, nullptr, kTemplate},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Both operand bounds are inclusive and leave out the command itself. The options set needs only
// ids from kValidate up, since lower ones are not checked against it.
struct CommandShape {
    const char* name;
    std::size_t fewestOperands;
    std::size_t mostOperands;
    std::set<int> options;
};

// --memory and --string set the same field, fromMemory; these rows keep the first to load and the
// second to import.
const CommandShape kCommands[] = {
    {"info", 0, 0, {}},
    {"encodings", 0, 0, {}},
    {"write", 2, 3, {}},
    {"register", 0, 0, {}},
    {"unregister", 0, 0, {}},
    {"new", 0, 0, {}},
    {"load", 1, 1, {kValidate, kOptions, kMemory}},
    {"save", 1, 2, {kValidate, kOptions, kIndent, kEncoding}},
    {"import", 2, 2, {kString, kTrace, kTemplate}},
    {"help", 0, 0, {}},
};

// The nullopt result lets ParseCommandLine report and leave in one return statement, as it
// converts to an empty optional.
std::nullopt_t UsageError(const std::string& message)
{
    std::fprintf(stderr, "qvxml: %s\n%s", message.c_str(), kUsage);
    return std::nullopt;
}

// An id that is not in the table counts as taking no value.
bool TakesValue(int id)
{
    for (const option& entry : kLongOptions)
        if (entry.val == id)
            return entry.has_arg != no_argument;
    return false;
}

// Works for letters as well, since the table holds them: 'q' gives "--quiet", kTrace gives
// "--trace".
std::string OptionName(int id)
{
    for (const option& entry : kLongOptions)
        if (entry.val == id)
            return std::string("--") + entry.name;
    return "?";
}

// Reads a 32-bit word with or without a prefix: "0x1F" and "1f" both give 31. Signs and blanks are
// refused, because from_chars accepts neither for an unsigned type.
std::optional<std::uint32_t> HexWord(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    std::uint32_t word = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), word, 16);
    // from_chars stops at the first character that is no digit, so "12x" is caught only by the end
    // test. A bare "0x" is empty by now, and nine significant digits give an out-of-range error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return word;
}

}  // namespace

std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& arguments)
{
    // getopt_long wants writable char pointers, so the arguments are copied. texts must not grow
    // or shrink from here on, as argv points into its strings.
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    // The array ends in a null pointer by the usual argv convention. argc does not count it, and
    // the operand copy below leaves it out again.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());

    Invocation invocation;
    std::set<int> given;
    // Silences getopt_long's own messages; UsageError words them instead.
    opterr = 0;
    // Scanning starts behind element 0, the program's name. The variable is global, so it is set
    // again for each parse.
    optind = 1;
    for (;;) {
        // The leading colon in the option string makes a missing value come back as ':' rather
        // than '?', which keeps the two messages apart.
        const int id = getopt_long(argc, argv.data(), ":qhV", kLongOptions, nullptr);
        if (id == -1)
            break;
        // The option just read (getopt_long has moved it before the operands).
        const std::string seen = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        // A value given to a flag: '?' from glibc, ':' from some others.
        if ((id == '?' || id == ':') && optopt >= kModule && !TakesValue(optopt))
            return UsageError("option " + OptionName(optopt) + " takes no value");
        // optopt holds the letter of an unknown short option but is 0 for an unknown long one,
        // which is then shown as typed.
        if (id == '?')
            return UsageError("unknown option: " + (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : seen));
        // A value below 256 is a letter and is shown as "-x"; a long option's id gets its name
        // from the table.
        if (id == ':')
            return UsageError(
                "option " +
                (optopt != 0 && optopt < 256 ? std::string("-") + static_cast<char>(optopt) : OptionName(optopt) + "") +
                " needs a value");
        // Repeating -q, -h or -V changes nothing and is allowed. A second --encoding, even with
        // the same value, is an error rather than a silent override.
        if (!given.insert(id).second && id != 'q' && id != 'h' && id != 'V')
            return UsageError("option " + OptionName(id) + " given twice");
        switch (id) {
        case 'q':
            invocation.quiet = true;
            break;
        case 'h':
            invocation.help = true;
            break;
        case 'V':
            invocation.version = true;
            break;
        case kModule:
            invocation.modulePath = optarg;
            break;
        case kValidate: {
            const std::string_view when = optarg;
            if (when == "always")
                invocation.validation = Validation::Always;
            else if (when == "never")
                invocation.validation = Validation::Never;
            else if (when == "auto")
                invocation.validation = Validation::Auto;
            else
                return UsageError("--validate takes always, never or auto, not '" + std::string(when) + "'");
            break;
        }
        case kOptions:
            // HexWord's empty result doubles as the error sign, so an unreadable word never leaves
            // this function as "no word given".
            invocation.optionsWord = HexWord(optarg);
            if (!invocation.optionsWord)
                return UsageError("--options takes a hexadecimal word, not '" + std::string(optarg) + "'");
            break;
        case kMemory:
        case kString:
            invocation.fromMemory = true;
            break;
        case kIndent:
            invocation.indent = true;
            break;
        case kEncoding:
            invocation.encoding = optarg;
            break;
        case kTrace:
            invocation.traceLog = optarg;
            break;
        case kTemplate:
            invocation.templateFile = optarg;
            break;
        default:
            return UsageError("unknown option: " + seen);
        }
    }
    // getopt_long has moved the operands, in their order, behind the options.
    std::vector<std::string> operands(argv.begin() + optind, argv.end() - 1);
    // Help and version need no command, so the checks below are skipped and command stays empty
    // even if one was typed. Option errors found in the loop have already been reported by then.
    if (invocation.help || invocation.version)
        return invocation;
    if (operands.empty())
        return UsageError("no command given");
    invocation.command = operands.front();
    invocation.operands.assign(operands.begin() + 1, operands.end());
    for (const CommandShape& shape : kCommands) {
        if (invocation.command != shape.name)
            continue;
        // Options are checked before the operand count: "save --memory" complains about the
        // option, not the missing operand. -q, -h, -V and --module lie below kValidate and pass
        // for every command.
        for (const int id : given)
            if (id >= kValidate && !shape.options.contains(id))
                return UsageError("option " + OptionName(id) + " does not apply to " + shape.name);
        // For "save a.xml b.xml" the count is 2, within save's 1 to 2.
        const std::size_t count = invocation.operands.size();
        if (count < shape.fewestOperands || count > shape.mostOperands)
            return UsageError("wrong number of operands for " + invocation.command);
        return invocation;
    }
    return UsageError("unknown command: " + invocation.command);
}

}  // namespace qvxml
