// qvxml: loads qvxerces as the host runtime does (the dynamic loader, exports
// by name, the host's object factory registered first) and runs one service.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "DocumentJobs.h"
#include "ImportJobs.h"
#include "LoadJobs.h"
#include "LoadedModule.h"
#include "SaveJobs.h"
#include "TextConversions.h"
#include "qvxerces/ComPtr.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostObjectFactory.h"

namespace {

// A command that ran and failed ends with 1. A command line that cannot be used ends with 2, and
// so does a module that cannot be loaded.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The job macros are string literals, joined with their neighbours at compile time, so each must
// end its last line with a newline.
constexpr const char* kUsage =
    "usage: qvxml [--module PATH] COMMAND [ARGUMENTS]\n"
    "\n"
    "Loads the qvxerces module (PATH, else $QVXML_MODULE, else libqvxerces.so\n"
    "beside qvxml's own libraries) and runs one of its services.\n"
    "\n"
    "commands:\n"
    "  info                           the module's path, default and ANSI encodings,\n"
    "                                 locale, and whether it could be unloaded now\n"
    "  encodings                      the supported encodings, one per line\n"
    "  write INPUT OUTPUT [ENCODING]  writes the UTF-8 text of INPUT (a leading\n"
    "                                 byte-order mark is dropped) to OUTPUT in\n"
    "                                 ENCODING (default UTF-16LE), with the mark\n"
    "                                 that the encoding takes\n"
    QVXML_DOCUMENT_JOBS_USAGE
    QVXML_LOAD_JOBS_USAGE
    QVXML_IMPORT_USAGE
    QVXML_SAVE_JOBS_USAGE
    "  help                           this text\n";

int UsageError(const std::string& message)
{
    // The usage text is passed as an argument and not as the format, so a percent sign in a job's
    // usage lines would print as it stands.
    std::fprintf(stderr, "qvxml: %s\n\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

std::string HResultText(HRESULT hr)
{
    // The text takes 11 characters with its terminator: 0x, eight digits and the NUL. The cast
    // shows a negative code as its bits, so -2147467259 prints as 0x80004005.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

ComPtr<IQV_HostString> MakeHostString(const WideString& text)
{
    // The text goes over as a C string, so it must hold no NUL of its own. A failed creation gives
    // an empty pointer, which RunWrite reports as lack of memory.
    ComPtr<IQV_HostString> string;
    if (FAILED(QVCORE_CreateString(text.c_str(), string.Receive())))
        return {};
    return string;
}

// "TEXT", or why the host string could not be had.
std::string Describe(HRESULT hr, const ComPtr<IQV_HostString>& string)
{
    if (FAILED(hr))
        return "(failed: " + HResultText(hr) + ")";
    return qvxml::HostStringToUtf8(string.Get());
}

// A query that fails is printed in place of its value and the rest still run, so the exit code is
// kExitOk in either case.
int RunInfo(const qvxml::LoadedModule& module)
{
    ComPtr<IQV_HostString> text;
    std::printf("module: %s\n", module.Path().c_str());
    HRESULT hr = module.QV_GetDefaultEncoding(text.Receive());
    std::printf("default encoding: %s\n", Describe(hr, text).c_str());
    hr = module.QV_GetAnsiEncoding(text.Receive());
    std::printf("ANSI encoding: %s\n", Describe(hr, text).c_str());
    hr = module.QV_GetLocale(CRT_LC_ALL, text.Receive());
    std::printf("locale (LC_ALL): %s\n", Describe(hr, text).c_str());
    hr = module.DllCanUnloadNow();
    // The test is for S_OK itself, since S_FALSE is a success code too and FAILED could not tell
    // the two apart.
    std::printf("could unload now: %s (DllCanUnloadNow %s)\n", hr == S_OK ? "yes" : "no", HResultText(hr).c_str());
    return kExitOk;
}

int RunEncodings(const qvxml::LoadedModule& module)
{
    // The list is fetched in two calls: the first, without an array, gives the count that sizes
    // the array, and the second fills it and tells how many names were made.
    ULONG count = 0;
    module.QV_GetSupportedEncodings(nullptr, &count);
    std::vector<IQV_HostString*> names(count, nullptr);
    ULONG made = 0;
    // An empty vector may give a null data pointer, which would turn the second call into another
    // query for the count.
    if (count != 0)
        module.QV_GetSupportedEncodings(names.data(), &made);
    // Both bounds matter: count is the size of the array, made is how much of it the module says
    // it filled.
    for (ULONG i = 0; i < made && i < count; ++i) {
        ComPtr<IQV_HostString> name(names[i]);
        std::printf("%2u %s\n", static_cast<unsigned>(i + 1), qvxml::HostStringToUtf8(name.Get()).c_str());
    }
    // The names that could be had are already printed by now; the shortfall still makes the
    // command fail.
    if (made < count) {
        std::fprintf(stderr, "qvxml: only %u of %u encodings could be listed\n", static_cast<unsigned>(made),
                     static_cast<unsigned>(count));
        return kExitFailure;
    }
    return kExitOk;
}

bool ReadFile(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char chunk[4096];
    // fread answers 0 at the end of the file and after an error alike, so the loop ends on both
    // and ferror tells them apart while the file is still open.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) != 0;)
        bytes.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// The file counts as existing when it can be opened for reading, so one that is there but
// unreadable answers false.
bool FileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

int RunWrite(const qvxml::LoadedModule& module, const std::vector<std::string>& arguments)
{
    // main has already checked that there are two or three arguments, so the first two can be
    // taken without a test.
    const std::string& input = arguments[0];
    const std::string& output = arguments[1];
    std::string bytes;
    if (!ReadFile(input, bytes)) {
        std::fprintf(stderr, "qvxml: cannot read %s\n", input.c_str());
        return kExitFailure;
    }
    // Left in place, the bytes EF BB BF would decode to U+FEFF and become the first character of
    // the text, beside any mark that the encoding takes.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    const auto text = qvxml::Utf8ToUtf16(bytes);
    if (!text) {
        std::fprintf(stderr, "qvxml: %s is not UTF-8 text\n", input.c_str());
        return kExitFailure;
    }
    // A host string ends at its first NUL; such a text would be cut silently.
    if (text->find(QV_TEXT('\0')) != WideString::npos) {
        std::fprintf(stderr, "qvxml: %s holds a NUL character\n", input.c_str());
        return kExitFailure;
    }
    const auto outputName = qvxml::Utf8ToUtf16(output);
    // Without a third argument this holds an empty text and not an empty optional, so the check
    // below refuses only bytes that are not UTF-8.
    const auto encodingName = arguments.size() > 2 ? qvxml::Utf8ToUtf16(arguments[2]) : WideString();
    if (!outputName || !encodingName)
        return UsageError("OUTPUT and ENCODING must be UTF-8 text");

    ComPtr<IQV_HostString> textString = MakeHostString(*text);
    ComPtr<IQV_HostString> fileString = MakeHostString(*outputName);
    // Stays null when no ENCODING was given, and the module is then called with a null encoding.
    ComPtr<IQV_HostString> encodingString;
    if (arguments.size() > 2)
        encodingString = MakeHostString(*encodingName);
    // A null encoding string is an error only if an encoding was asked for.
    if (!textString || !fileString || (arguments.size() > 2 && !encodingString)) {
        std::fprintf(stderr, "qvxml: out of memory\n");
        return kExitFailure;
    }
    // Any earlier file is removed first, so that a file present afterwards is
    // the module's own output.
    std::remove(output.c_str());
    const HRESULT hr = module.QV_StringToFileEncoded(textString.Get(), fileString.Get(), encodingString.Get());
    if (FAILED(hr)) {
        std::fprintf(stderr, "qvxml: QV_StringToFileEncoded failed: %s\n", HResultText(hr).c_str());
        return kExitFailure;
    }
    // A success code alone is not taken as proof of output; the file must also be there, which
    // means something only because the earlier one was removed before the call.
    if (!FileExists(output)) {
        std::fprintf(stderr, "qvxml: %s was not written (QV_StringToFileEncoded answered %s)\n", output.c_str(),
                     HResultText(hr).c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string modulePath;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Options count only before the command. Once a command is stored, a later --module is
        // handed on as one of its arguments. If the option is repeated, the last path wins.
        if (arguments.empty() && argument == "--module") {
            if (i + 1 == argc)
                return UsageError("--module needs a path");
            modulePath = argv[++i];
        } else if (arguments.empty() && argument.starts_with("--module=")) {
            // 9 is the length of "--module=". Nothing after the sign leaves the path empty, which
            // falls back to the environment below.
            modulePath = argument.substr(9);
        } else {
            arguments.emplace_back(argument);
        }
    }
    if (arguments.empty())
        return UsageError("no command given");
    const std::string command = arguments.front();
    // The command is taken off so that the jobs see their own arguments from index 0.
    arguments.erase(arguments.begin());
    if (command == "help" || command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    // Names and argument counts are checked before the module is loaded, so a mistyped command is
    // reported even where no module can be found. A new command must be added here as well as to
    // the dispatch below.
    const bool knownCommand = command == "info" || command == "encodings" || command == "write" ||
                              command == "import" || qvxml::IsDocumentJob(command) || qvxml::IsLoadJob(command) ||
                              qvxml::IsSaveJob(command);
    if (!knownCommand)
        return UsageError("unknown command: " + command);
    // The import reads its own arguments.
    const bool argumentsFit = command == "import"         ? true
                              : command == "write"          ? arguments.size() >= 2 && arguments.size() <= 3
                              : qvxml::IsLoadJob(command) ? qvxml::LoadJobArgumentsFit(arguments)
                              : qvxml::IsSaveJob(command) ? qvxml::SaveJobArgumentsFit(arguments)
                                                          : arguments.empty();
    // Commands without a rule of their own, such as info and encodings, reach the last branch
    // above and must have no arguments.
    if (!argumentsFit)
        return UsageError("wrong number of arguments for " + command);

    if (modulePath.empty()) {
        const char* fromEnvironment = std::getenv("QVXML_MODULE");
        // A variable that is set but empty counts as not set.
        modulePath = (fromEnvironment != nullptr && *fromEnvironment != '\0') ? fromEnvironment : QVXML_DEFAULT_MODULE;
    }

    qvxml::LoadedModule module;
    std::string error;
    if (!module.Load(modulePath, error)) {
        std::fprintf(stderr, "qvxml: %s\n", error.c_str());
        return kExitUsage;
    }
    int result = kExitOk;
    {
        // Owned by qvxml; the module holds its own reference while registered.
        qvhost::HostObjectFactory factory;
        // Registered before any service runs, since the services may need host objects made
        // through it.
        module.QV_SetObjectFactory(&factory);
        if (command == "info")
            result = RunInfo(module);
        else if (command == "encodings")
            result = RunEncodings(module);
        else if (qvxml::IsDocumentJob(command))
            result = qvxml::RunDocumentJob(module, command) ? kExitOk : kExitFailure;
        else if (qvxml::IsLoadJob(command))
            result = qvxml::RunLoadJob(module, arguments) ? kExitOk : kExitFailure;
        else if (command == "import")
            result = qvxml::RunImport(module, arguments);
        else if (qvxml::IsSaveJob(command))
            result = qvxml::RunSaveJob(module, arguments) ? kExitOk : kExitFailure;
        else
            result = RunWrite(module, arguments);
        module.QV_SetObjectFactory(nullptr);
        // With the factory unregistered, the one reference left should be qvxml's own. A count of
        // 3 here is reported as 2 kept.
        if (factory.RefCount() != 1)
            std::fprintf(stderr, "qvxml: warning: the module kept %u reference(s) on the object factory\n",
                         static_cast<unsigned>(factory.RefCount() - 1));
        // Unloaded while the factory still exists, in case the module kept it.
        module.Unload();
    }
    return result;
}
