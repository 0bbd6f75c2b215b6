// qvxml: loads qvxerces as the host runtime does (the dynamic loader, exports
// by name, the host's object factory registered first) and runs one service.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "DocumentJobs.h"
#include "Files.h"
#include "ImportJobs.h"
#include "Invocation.h"
#include "LoadJobs.h"
#include "LoadedModule.h"
#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostObjectFactory.h"
#include "qvhost/ProgramSystem.h"
#include "qvxerces/ComPtr.h"

namespace {

using namespace qvxml;

ComPtr<IQV_HostString> MakeHostString(const WideString& text)
{
    ComPtr<IQV_HostString> string;
    if (FAILED(QVCORE_CreateString(text.c_str(), string.Receive())))
        return {};
    return string;
}

// "TEXT", or why the host string could not be had.
std::string Describe(HRESULT hr, const ComPtr<IQV_HostString>& string)
{
    if (FAILED(hr))
        return "(failed: " + DescribeResult(hr) + ")";
    return HostStringToUtf8(string.Get());
}

int RunInfo(const LoadedModule& module)
{
    ComPtr<IQV_HostString> text;
    PrintOut("module: %s\n", module.FileName().c_str());
    HRESULT hr = module.QV_GetDefaultEncoding(text.Receive());
    PrintOut("default encoding: %s\n", Describe(hr, text).c_str());
    hr = module.QV_GetAnsiEncoding(text.Receive());
    PrintOut("ANSI encoding: %s\n", Describe(hr, text).c_str());
    hr = module.QV_GetLocale(CRT_LC_ALL, text.Receive());
    PrintOut("locale (LC_ALL): %s\n", Describe(hr, text).c_str());
    hr = module.DllCanUnloadNow();
    PrintOut("could unload now: %s (DllCanUnloadNow %s)\n", hr == S_OK ? "yes" : "no", HResultText(hr).c_str());
    return kExitOk;
}

int RunEncodings(const LoadedModule& module)
{
    ULONG count = 0;
    HRESULT hr = module.QV_GetSupportedEncodings(nullptr, &count);
    if (FAILED(hr))
        return Fail(StatusOf(hr), "encodings: " + DescribeResult(hr));
    std::vector<IQV_HostString*> names(count, nullptr);
    ULONG made = 0;
    if (count != 0)
        hr = module.QV_GetSupportedEncodings(names.data(), &made);
    for (ULONG i = 0; i < made && i < count; ++i) {
        ComPtr<IQV_HostString> name(names[i]);
        PrintOut("%2u %s\n", static_cast<unsigned>(i + 1), HostStringToUtf8(name.Get()).c_str());
    }
    if (FAILED(hr) || made < count)
        return Fail(FAILED(hr) ? StatusOf(hr) : kExitFileFailure,
                    "encodings: only " + std::to_string(made) + " of " + std::to_string(count) + " could be listed");
    return kExitOk;
}

int RunWrite(const LoadedModule& module, const Invocation& invocation)
{
    const std::vector<std::string>& operands = invocation.operands;
    InputFile input;
    std::string bytes;
    if (const int status = input.ReadBytes(operands[0], bytes))
        return status;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    const auto text = Utf8ToUtf16(bytes);
    if (!text)
        return Fail(kExitFileFailure, input.Shown() + ": is not UTF-8 text");
    // A host string ends at its first NUL; such a text would be cut silently.
    if (text->find(QV_TEXT('\0')) != WideString::npos)
        return Fail(kExitFileFailure, input.Shown() + ": holds a NUL character");
    ComPtr<IQV_HostString> encoding;
    if (operands.size() > 2) {
        const auto name = Utf8ToUtf16(operands[2]);
        ULONG supported = 0;
        if (!name || !(encoding = MakeHostString(*name)))
            return Fail(kExitUsage, "write: " + operands[2] + ": not a name");
        if (FAILED(module.QV_IsEncodingSupported(encoding.Get(), &supported)) || supported == 0)
            return Fail(kExitUsage,
                        "write: " + operands[2] + ": not an encoding the module writes (see qvxml encodings)");
    }
    OutputFile output;
    if (const int status = output.Prepare(operands[1]))
        return status;
    const ComPtr<IQV_HostString> textString = MakeHostString(*text);
    const ComPtr<IQV_HostString> fileString = MakeHostString(*Utf8ToUtf16(output.ModuleName()));
    if (!textString || !fileString)
        return Fail(kExitOutOfMemory, output.Shown() + ": out of memory");
    const HRESULT hr = module.QV_StringToFileEncoded(textString.Get(), fileString.Get(), encoding.Get());
    if (FAILED(hr))
        return FailCall(output.Shown(),
                        operands.size() > 2 ? "cannot be written in " + operands[2] : "cannot be written", hr);
    return output.Commit();
}

int PrintVersion(const std::string& modulePath)
{
    PrintOut("qvxml %s\n", QVXML_VERSION);
    LoadedModule module;
    std::string error;
    if (!module.Load(modulePath, error))
        return Fail(kExitFileFailure, error);
    const std::string version = module.Version();
    PrintOut("module %s: %s\n", module.FileName().c_str(),
             version.empty() ? "no version information this system can read" : version.c_str());
    return kExitOk;
}

int Run(const std::vector<std::string>& arguments)
{
    const std::optional<Invocation> parsed = ParseCommandLine(arguments);
    if (!parsed)
        return kExitUsage;
    const Invocation& invocation = *parsed;
    if (invocation.help || invocation.command == "help") {
        PutOut(kUsage);
        return kExitOk;
    }
    std::string modulePath = invocation.modulePath;
    if (modulePath.empty()) {
        const char* fromEnvironment = std::getenv("QVXML_MODULE");
        modulePath = (fromEnvironment != nullptr && *fromEnvironment != '\0') ? fromEnvironment : QVXML_DEFAULT_MODULE;
    }
    if (invocation.version)
        return PrintVersion(modulePath);

    LoadedModule module;
    std::string error;
    if (!module.Load(modulePath, error))
        return Fail(kExitFileFailure, error);
    int result = kExitOk;
    {
        // Owned by qvxml; the module holds its own reference while registered.
        qvhost::HostObjectFactory factory;
        module.QV_SetObjectFactory(&factory);
        const std::string& command = invocation.command;
        if (command == "info")
            result = RunInfo(module);
        else if (command == "encodings")
            result = RunEncodings(module);
        else if (command == "write")
            result = RunWrite(module, invocation);
        else if (command == "load")
            result = RunLoadJob(module, invocation);
        else if (command == "save")
            result = RunSaveJob(module, invocation);
        else if (command == "import")
            result = RunImport(module, invocation);
        else
            result = RunDocumentJob(module, command);
        FlushStandardOutput();
        module.QV_SetObjectFactory(nullptr);
        if (factory.RefCount() != 1)
            Warn("the module kept " + std::to_string(factory.RefCount() - 1) + " reference(s) on the object factory");
        // Unloaded while the factory still exists, in case the module kept it.
        module.Unload();
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    qvhost::UseBinaryStandardStreams();
    int status = kExitOk;
    try {
        status = Run(qvhost::ProgramArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        status = Fail(kExitOutOfMemory, "out of memory");
    }
    // Output that never reached its file is a failure, whatever the job said.
    const int closed = CloseStandardOutput();
    return status != kExitOk ? status : closed;
}
