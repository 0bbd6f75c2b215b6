// The small services under faults: the encoded writer, the trace log, and
// the COM registration.
#include <string>
#include <vector>

#include "Files.h"
#include "HostStrings.h"
#include "RegistryKeyOwner.h"
#include "Scenarios.h"
#include "qvcore/qvcore_testing.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLTrace.h"
#include "qvxerces/QVXMLGuids.h"

namespace qvx::test::faults {

namespace {

// SELFREG_E_CLASS: the class could not be registered.
constexpr HRESULT kClassNotRegistered = MakeHResult(0x80040201u);

const std::optional<std::optional<std::string>> kNoFileBefore = std::optional<std::string>();

// The writer tells the host when its file did not come out whole.
AllowedFailures EncodedWriterFailures()
{
    return {{{FaultKind::ModuleAllocation, FaultKind::FileOpen, FaultKind::FileWrite}, E_FAIL, {}}};
}

// The five keys of the registration, in the order they are written.
std::vector<WideString> RegisteredKeys()
{
    WCHAR classId[39] = {};
    StringFromGUID2(CLSID_QVXMLDOMDocument, classId, 39);
    const WideString classKey = QV_TEXT("clsid\\") + WideString(classId);
    // clang-format off
    return {classKey, classKey + QV_TEXT("\\InprocServer32"), classKey + QV_TEXT("\\ProgId"), QV_TEXT("QVXMLDOM.QVXMLDOMDocument"),
            QV_TEXT("QVXMLDOM.QVXMLDOMDocument\\CLSID")};
    // clang-format on
}

// Each key with its default value, one a line; "" when none is there.
std::string RegistrationState()
{
    std::string state;
    for (const WideString& path : RegisteredKeys()) {
        RegistryKeyOwner key;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
            continue;
        WCHAR value[1024] = {};
        DWORD size = sizeof value - sizeof(WCHAR);
        DWORD type = REG_NONE;
        const bool read = RegQueryValueExW(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                              ERROR_SUCCESS &&
                          type == REG_SZ;
        state += Utf8(path) + " = " + (read ? Utf8(value) : std::string("(no value)")) + "\n";
    }
    return state;
}

}  // namespace

void EncodedWriter(ScenarioRun& run)
{
    const auto utf8File = run.folders.work / "text-utf8.txt";
    const auto latinFile = run.folders.work / "text-latin1.txt";
    const std::string previous = "the file as it was before the write";
    WriteFileBytes(utf8File, previous);
    const HostStringPtr text = MakeHostString(QV_TEXT("a&b<c \u00E9\u00E8\r\nline two\n"));
    const HostStringPtr utf8Name = MakeHostString(utf8File.string<WCHAR>());
    const HostStringPtr latinName = MakeHostString(latinFile.string<WCHAR>());
    const HostStringPtr utf8 = MakeHostString(QV_TEXT("utf-8"));
    const HostStringPtr latin = MakeHostString(QV_TEXT("ISO-8859-1"));

    run.StartFaults();
    [&] {
        const auto write = [&](const HostStringPtr& name, const HostStringPtr& encoding) {
            return run.Step("QV_StringToFileEncoded",
                            run.module.QV_StringToFileEncoded(text.Get(), name.Get(), encoding.Get()),
                            EncodedWriterFailures());
        };
        if (write(utf8Name, utf8))
            write(latinName, latin);
    }();
    run.StopFaults();
    run.Add({"UTF-8 file", FileState(utf8File), std::optional<std::optional<std::string>>(previous)});
    run.Add({"ISO-8859-1 file", FileState(latinFile), kNoFileBefore});
}

void TraceLog(ScenarioRun& run)
{
    QVCORE_TestSetDateTime(QV_TEXT("2026-12-27"), QV_TEXT("18:30:00"));
    const auto path = run.folders.work / "trace.log";
    const WideString name = path.string<WCHAR>();
    // Write fails when the log lost its file or wrote short; a failed Open
    // leaves no file to write to.
    const AllowedFailures writeFailures = {{{FaultKind::FileWrite}, E_FAIL, {}}};
    const AllowedFailures openFailures = {
        {{FaultKind::ModuleAllocation, FaultKind::HostAllocation, FaultKind::FileOpen, FaultKind::FileWrite},
         E_FAIL,
         {}}};
    const AllowedFailures creationFailures = {
        {{FaultKind::ModuleAllocation, FaultKind::HostAllocation}, E_OUTOFMEMORY, {}}};

    run.StartFaults();
    [&] {
        {
            ComPtr<IQV_XMLTrace> log;
            if (!run.Step("QV_CreateXMLTrace", run.module.QV_CreateXMLTrace(log.Receive()), creationFailures) ||
                !run.Step("IQV_XMLTrace::Open", log->Open(1, name.c_str()), openFailures) ||
                !run.Step("IQV_XMLTrace::Write", log->Write(QV_TEXT("first")), writeFailures) ||
                !run.Step("IQV_XMLTrace::PutNewLine", log->PutNewLine(), {}) ||
                !run.Step("IQV_XMLTrace::Write", log->Write(QV_TEXT("second")), writeFailures))
                return;
        }
        // A second log on the same file appends its banner.
        ComPtr<IQV_XMLTrace> log;
        if (!run.Step("QV_CreateXMLTrace", run.module.QV_CreateXMLTrace(log.Receive()), creationFailures) ||
            !run.Step("IQV_XMLTrace::Open", log->Open(1, name.c_str()), openFailures))
            return;
        run.Step("IQV_XMLTrace::Write", log->Write(QV_TEXT("third")), writeFailures);
    }();
    run.StopFaults();
    run.Add({"log file", FileState(path), kNoFileBefore});
}

void Registration(ScenarioRun& run)
{
    run.StartFaults();
    [&] {
        if (!run.Step("DllRegisterServer", run.module.DllRegisterServer(),
                      {{{FaultKind::RegistryWrite, FaultKind::EveryAllocation}, kClassNotRegistered, {}}}))
            return;
        run.Add({"keys after registering", RegistrationState()});
        // Out of memory before its first delete, the unregistration cannot
        // even name the keys: it answers the failure of its guard.
        run.Step("DllUnregisterServer", run.module.DllUnregisterServer(),
                 {{{FaultKind::EveryAllocation}, kClassNotRegistered, {}}});
        // A delete that fails is no failure of the unregistration: the keys
        // it could not delete stay.
        run.Add({"keys after unregistering",
                 RegistrationState(),
                 std::nullopt,
                 {FaultKind::RegistryWrite, FaultKind::EveryAllocation},
                 true});
    }();
    run.StopFaults();
    // Whatever a failed registration left, the host can still take it away.
    run.module.DllUnregisterServer();
    run.Add({"keys after a later unregistering", RegistrationState(), std::optional<std::optional<std::string>>("")});
}

}  // namespace qvx::test::faults
