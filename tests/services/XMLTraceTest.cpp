// The trace log: the object, the mode rules of Open and Write, and the log
// file byte for byte.
#include <filesystem>
#include <string>
#include <string_view>

#include "qvcore/qvcore_testing.h"
#include "qvplatform/faults.h"
#include "qvx_test.h"
#include "qvxerces/IQV_XMLTrace.h"

namespace {

using namespace std::string_literals;
using qvx::test::HexBytes;
using qvx::test::ReadFileBytes;
using qvx::test::Utf16LeBytes;
using TracePtr = ComPtr<IQV_XMLTrace>;

// The byte order mark of UTF-16LE, which every valid log in these tests starts with. Expected
// contents are built as kMark plus Utf16LeBytes(...), since Utf16LeBytes adds no mark itself.
const std::string kMark = "\xFF\xFE"s;

// The file descriptors this process holds open.
// Whether a file the module opened is closed again. On Linux no more
// descriptors are open than `openBefore` (OpenFileCount()); on Windows, where
// Wine's own handles would be counted too, the file can be removed, which a
// file that the module holds open (never shared for deletion) cannot: it is
// removed then.
#ifdef _WIN32
std::size_t OpenFileCount() { return 0; }

// A true answer deletes the file, so nothing may read it afterwards. An error, such as a file
// still held open, gives false instead of an exception.
bool IsClosed(const std::filesystem::path& path, std::size_t /*openBefore*/)
{
    std::error_code error;
    return std::filesystem::remove(path, error);
}
#else
std::size_t OpenFileCount()
{
    // The iterator's own descriptor on /proc/self/fd is counted too. It is there in every call, so
    // it cancels out when two counts are compared.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Compares for equality, so `openBefore` must be taken before the file is opened, and nothing else
// may open or close a descriptor in between.
bool IsClosed(const std::filesystem::path& /*path*/, std::size_t openBefore) { return OpenFileCount() == openBefore; }
#endif

// The banner for the date and time that the tests fix.
WideString Banner(WideStringView dateLine)
{
    // 2 + 51 + 2 = 55 units, the same width as the line that DateLine builds, so the three lines
    // of the banner align.
    const WideString rule = QV_TEXT("/*") + WideString(51, QV_TEXT('-')) + QV_TEXT("*/");
    return QV_TEXT("\r\n") + rule + QV_TEXT("\r\n") + WideString(dateLine) + QV_TEXT("\r\n") + rule + QV_TEXT("\r\n");
}

// "/*", 17 spaces, the date, two spaces, the time in five positions, padded
// to 53 characters, then "*/".
WideString DateLine(WideStringView date, WideStringView time5)
{
    // For a date of 10 characters this gives 2 + 17 + 10 + 2 + 5 = 36 units, and the resize adds
    // 17 spaces. A date of 19 characters gives 45 and leaves 8 spaces.
    WideString line =
        QV_TEXT("/*") + WideString(17, QV_TEXT(' ')) + WideString(date) + QV_TEXT("  ") + WideString(time5);
    line.resize(53, QV_TEXT(' '));
    return line + QV_TEXT("*/");
}

// Gives each test a fresh trace object with no log opened yet, a fixed date and time, and the name
// of a log that the test itself must create.
class XMLTraceTest : public qvx::test::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be checked
        // here before `module` is used.
        if (HasFatalFailure())
            return;
        // Set before any Open, because the banner carries the date and time. The seconds are given
        // so that the tests see them cut off.
        QVCORE_TestSetDateTime(QV_TEXT("2024-03-05"), QV_TEXT("14:07:59"));
        ASSERT_HR(S_OK, module->QV_CreateXMLTrace(trace.Receive()));
        ASSERT_TRUE(trace);
    }

    void TearDown() override
    {
        // The object goes first, while the module is still there: its Release runs the module's
        // code, and a living object keeps the module from being unloadable.
        trace.Reset();
        ModuleTest::TearDown();
    }

    // Widens byte by byte, which gives the right name only for a path in ASCII. Names with other
    // characters need a wide string built directly, as in
    // ANameTheCodePageCannotHoldExactlyIsRefused.
    WideString PathText(const std::filesystem::path& path) const
    {
        const std::string narrow = path.string();
        return WideString(narrow.begin(), narrow.end());
    }

    // The temporary string behind c_str() lives until the end of the full expression, so the
    // pointer is valid during the call but not after it.
    HRESULT Open(ULONG mode, const std::filesystem::path& path) { return trace->Open(mode, PathText(path).c_str()); }

    // A missing file fails the test even where the expected content is "", so comparing with ""
    // also proves that the file exists.
    std::string Bytes(const std::filesystem::path& path)
    {
        const auto bytes = ReadFileBytes(path);
        EXPECT_TRUE(bytes.has_value()) << path << " cannot be read";
        return bytes.value_or("");
    }

    const WideString banner = Banner(DateLine(QV_TEXT("2024-03-05"), QV_TEXT("14:07")));
    const std::filesystem::path log = TempPath("trace.log");
    TracePtr trace;
};

TEST_F(XMLTraceTest, NewLogHoldsTheMarkAndTheBanner)
{
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    const std::string bytes = Bytes(log);
    // The banner has three lines of 55 units and four line ends of 2, so 173 units or 346 bytes,
    // and the mark adds 2.
    EXPECT_EQ(348u, bytes.size());
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(banner)), HexBytes(bytes));

    // The date line, spelled out.
    const WideString expectedLine = QV_TEXT("/*                 2024-03-05  14:07                 */");
    EXPECT_EQ(55u, expectedLine.size());
    EXPECT_NE(std::string::npos, bytes.find(Utf16LeBytes(expectedLine + QV_TEXT("\r\n"))));
}

TEST_F(XMLTraceTest, BannerFieldsAreCutAndAligned)
{
    struct Case {
        const WCHAR* date;
        const WCHAR* time;
        WideString line;
    };
    const Case cases[] = {
        // The time is cut to five characters, and right-aligned when shorter.
        {QV_TEXT("05.03.2024"), QV_TEXT("2:07:59 PM"), DateLine(QV_TEXT("05.03.2024"), QV_TEXT("2:07:"))},
        {QV_TEXT("2024-03-05"), QV_TEXT("9:05"), DateLine(QV_TEXT("2024-03-05"), QV_TEXT(" 9:05"))},
        // The longest date QVCORE may give (19 characters) still fits.
        {QV_TEXT("Tuesday, 5 Mar 2024"), QV_TEXT("14:07:59"),
         DateLine(QV_TEXT("Tuesday, 5 Mar 2024"), QV_TEXT("14:07"))},
        {QV_TEXT(""), QV_TEXT(""), DateLine(QV_TEXT(""), QV_TEXT("     "))},
    };
    // `each` must stay a reference: its address gives the index in the log's name, banner-0.log to
    // banner-3.log. A name used twice would append to the earlier log instead of starting with the
    // mark.
    for (const Case& each : cases) {
        SCOPED_TRACE(qvx::test::Utf8(each.date) + " " + qvx::test::Utf8(each.time));
        QVCORE_TestSetDateTime(each.date, each.time);
        // A new log for each case.
        const std::filesystem::path caseLog = TempPath("banner-" + std::to_string(&each - cases) + ".log");
        EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, caseLog));
        EXPECT_EQ(55u, each.line.size());
        EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(Banner(each.line))), HexBytes(Bytes(caseLog)));
    }
}

TEST_F(XMLTraceTest, NullOrEmptyNameIsTheDefaultLogInTheCurrentFolder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // A current folder of its own for each, so that each log is new.
    for (const WCHAR* name : {static_cast<const WCHAR*>(nullptr), QV_TEXT("")}) {
        // The first round passes null and the second an empty string, so `name` also chooses the
        // folder.
        SCOPED_TRACE(name ? "empty name" : "null name");
        const std::filesystem::path current = Folder() / (name ? "empty" : "null");
        std::filesystem::create_directory(current);
        std::filesystem::current_path(current);
        EXPECT_HR(S_OK, trace->Open(QVXML_TRACE_ON, name));
        EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(banner)), HexBytes(Bytes(current / "qvxmltrc.log")));
    }
    // Written at Open's time, so the file ends with the banner whatever the
    // current folder is now.
    trace.Reset();
    // The current folder belongs to the whole process, and later tests would inherit it. The
    // checks above are EXPECTs, which do not return, so a failed one still reaches this line.
    std::filesystem::current_path(previous);
}

TEST_F(XMLTraceTest, OpeningAnExistingLogAppendsABanner)
{
    const std::string old = kMark + Utf16LeBytes(QV_TEXT("earlier lines"));
    ASSERT_TRUE(qvx::test::WriteFileBytes(log, old));
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    // The old content stays byte for byte and the mark is not written a second time: the banner
    // follows directly on the earlier text.
    EXPECT_EQ(HexBytes(old + Utf16LeBytes(banner)), HexBytes(Bytes(log)));

    // Every opening adds one more.
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("x")));
    EXPECT_EQ(HexBytes(old + Utf16LeBytes(banner + banner + QV_TEXT("x"))), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, TracingOffCannotStartANewLog)
{
    // Open fails, yet it leaves an empty file behind, as the next check shows.
    EXPECT_HR(E_FAIL, Open(QVXML_TRACE_OFF, log));
    EXPECT_EQ("", HexBytes(Bytes(log)));
    // The log has a name but no file now.
    EXPECT_HR(S_OK, trace->SetTraceMode(QVXML_TRACE_ON));
    // Tracing is on and a log was named, so text that cannot be written is an error here.
    // PutNewLine answers S_OK in the same state, so its result does not tell whether a line end
    // was written.
    EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("lost")));
    EXPECT_HR(S_OK, trace->PutNewLine());
    EXPECT_EQ("", HexBytes(Bytes(log)));

    // A file of zero bytes counts as new: it gets the mark and the banner, where a file with other
    // content but no mark is refused.
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(banner)), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, TracingOffOnAnExistingLogWritesNothingUntilSwitchedOn)
{
    ASSERT_TRUE(qvx::test::WriteFileBytes(log, kMark));
    // With tracing off an existing log is accepted, but no banner is added. Later writes go to
    // this same file once the mode is 1, without another Open.
    EXPECT_HR(S_OK, Open(QVXML_TRACE_OFF, log));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("ignored")));
    EXPECT_HR(S_OK, trace->PutNewLine());
    EXPECT_EQ(HexBytes(kMark), HexBytes(Bytes(log)));

    EXPECT_HR(S_OK, trace->SetTraceMode(QVXML_TRACE_ON));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("on")));
    EXPECT_HR(S_OK, trace->PutNewLine());
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(QV_TEXT("on\r\n"))), HexBytes(Bytes(log)));

    // Only mode 1 traces.
    EXPECT_HR(S_OK, trace->SetTraceMode(2));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("two")));
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(QV_TEXT("on\r\n"))), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, FileWithoutTheMarkIsRefused)
{
    // Taken while the trace object has no file open, so it serves as the baseline for every round
    // of the loop.
    const std::size_t openBefore = OpenFileCount();
    for (const std::string& start : {"\xFF\x00"s, "\x00\xFE"s, "\xFE\xFF"s, "\xFF"s, "ab"s}) {
        // The starts have only the first byte right, only the second right, the two bytes swapped
        // (the big-endian mark), a lone first byte, and neither. The s suffix keeps the zero
        // bytes, which would end a plain C string.
        SCOPED_TRACE(HexBytes(start));
        const std::string content = start + "more";
        ASSERT_TRUE(qvx::test::WriteFileBytes(log, content));
        EXPECT_HR(E_FAIL, Open(QVXML_TRACE_ON, log));
        ULONG mode = 0;
        EXPECT_HR(S_OK, trace->GetTraceMode(&mode));
        // Open stores the mode even when it refuses the file. Tracing is therefore on, and the
        // Write below has to fail rather than be ignored.
        EXPECT_EQ(QVXML_TRACE_ON, mode);
        EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));
        EXPECT_EQ(HexBytes(content), HexBytes(Bytes(log)));
        // The refused file is closed again.
        EXPECT_TRUE(IsClosed(log, openBefore));
    }
    // A file of one byte is no log either.
    ASSERT_TRUE(qvx::test::WriteFileBytes(log, "\xFF"s));
    EXPECT_HR(E_FAIL, Open(QVXML_TRACE_ON, log));
    EXPECT_EQ(HexBytes("\xFF"s), HexBytes(Bytes(log)));
}

// The contents are 1, 3 and 5 bytes long. The literals are split after \xFE because "a" is a
// hexadecimal digit and would otherwise be read as part of the escape.
TEST_F(XMLTraceTest, LogOfOddLengthIsRefusedAndLeftAsItIs)
{
    // Appending at an odd offset would misalign every unit written after it.
    for (const std::string& content : {"\xFF"s,
                                       "\xFF\xFE"
                                       "a"s,
                                       "\xFF\xFE"
                                       "a\0b"s}) {
        for (const ULONG mode : {QVXML_TRACE_ON, QVXML_TRACE_OFF}) {
            SCOPED_TRACE(HexBytes(content) + ", mode " + std::to_string(mode));
            ASSERT_TRUE(qvx::test::WriteFileBytes(log, content));
            EXPECT_HR(E_FAIL, Open(mode, log));
            // Needed for the rounds with tracing off, where Write would answer S_OK without trying
            // and the refusal would not show.
            EXPECT_HR(S_OK, trace->SetTraceMode(QVXML_TRACE_ON));
            EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));
            EXPECT_EQ(HexBytes(content), HexBytes(Bytes(log)));
        }
    }
    // One byte more makes it a log again.
    const std::string even = kMark + "a\0"s;
    ASSERT_TRUE(qvx::test::WriteFileBytes(log, even));
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("x")));
    EXPECT_EQ(HexBytes(even + Utf16LeBytes(banner + QV_TEXT("x"))), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, WriteAppendsExactlyTheCodeUnits)
{
    // A log that holds only the mark, opened with tracing off, gets no banner, so the expected
    // bytes below can be spelled out by hand.
    ASSERT_TRUE(qvx::test::WriteFileBytes(log, kMark));
    EXPECT_HR(S_OK, Open(QVXML_TRACE_OFF, log));
    EXPECT_HR(S_OK, trace->SetTraceMode(QVXML_TRACE_ON));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("abc")));
    EXPECT_EQ(HexBytes(kMark + "a\0b\0c\0"s), HexBytes(Bytes(log)));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("\u00E9\u4E00")));
    // The low byte of each unit comes first: U+00E9 gives E9 00 and U+4E00 gives 00 4E.
    EXPECT_EQ(HexBytes(kMark + "a\0b\0c\0\xE9\x00\x00\x4E"s), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, WriteWithoutSomethingToWriteWritesNothing)
{
    // Before any Open.
    EXPECT_HR(S_OK, trace->SetTraceMode(QVXML_TRACE_ON));
    // With no log ever named, Write has nothing to do and answers S_OK. After a failed Open it
    // answers E_FAIL instead, as other tests here check.
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("abc")));
    EXPECT_HR(S_OK, trace->PutNewLine());

    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    // Holds the mark and the banner, so the last comparison shows that none of the calls in
    // between added a byte.
    const std::string opened = Bytes(log);
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("")));
    EXPECT_HR(S_OK, trace->Write(nullptr));
    EXPECT_HR(S_OK, trace->SetTraceMode(QVXML_TRACE_OFF));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("abc")));
    EXPECT_HR(S_OK, trace->PutNewLine());
    EXPECT_EQ(HexBytes(opened), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, OpenOnAnotherFileLeavesTheFirst)
{
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    const auto second = TempPath("second.log");
    // One trace object writes to one log at a time: this Open redirects later writes, and the
    // first log keeps only its own banner.
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, second));
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("z")));
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(banner)), HexBytes(Bytes(log)));
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(banner + QV_TEXT("z"))), HexBytes(Bytes(second)));
}

TEST_F(XMLTraceTest, FileThatCannotBeOpenedFailsOpenAndWrite)
{
    EXPECT_HR(E_FAIL, Open(QVXML_TRACE_ON, TempPath("missing") / "trace.log"));
    EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));
    // Open creates the file but not the folder it should be in.
    EXPECT_FALSE(std::filesystem::exists(TempPath("missing")));

    if (!qvx::test::kSystemCallFaults)
        return;
    PlatformInjectFault(PlatformFault::FileOpen, 0);
    EXPECT_HR(E_FAIL, Open(QVXML_TRACE_ON, log));
    PlatformClearFaults();
    EXPECT_FALSE(std::filesystem::exists(log));
    // The fault is cleared by now, so a Write that opened the log by itself would succeed. It
    // fails because only Open opens the file.
    EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));
}

TEST_F(XMLTraceTest, ANameTheCodePageCannotHoldExactlyIsRefused)
{
    // On 1252 these would become "?.log" and "../x.log".
    for (const WideString name : {QV_TEXT("\u65E5.log"), QV_TEXT("\uFF0E\uFF0E\uFF0Fx.log"), QV_TEXT("a?.log")}) {
        // The name is joined with a plain "/", so a name converted to "../x.log" would land in the
        // parent folder, where the last check looks for it.
        const WideString path = Folder().string<WCHAR>() + QV_TEXT("/") + name;
        EXPECT_HR(E_FAIL, trace->Open(QVXML_TRACE_ON, path.c_str()));
        EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));
    }
    EXPECT_FALSE(std::filesystem::exists(Folder() / "?.log"));
    EXPECT_FALSE(std::filesystem::exists(Folder().parent_path() / "x.log"));
}

TEST_F(XMLTraceTest, FailedWritesAreReported)
{
    QVX_SKIP_ON_WINDOWS("a write fault injected into _lwrite");
    // The mark of a new log cannot be written.
    PlatformInjectFault(PlatformFault::FileWrite, 0);
    EXPECT_HR(E_FAIL, Open(QVXML_TRACE_ON, log));
    PlatformClearFaults();
    // Fails without any fault active: an Open that could not write the mark leaves no log to write
    // to.
    EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));

    // A write to an open log fails.
    std::filesystem::remove(log);
    // The file was removed first, so this Open starts a new log with its own mark and banner,
    // whatever the failed one left.
    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    PlatformInjectFault(PlatformFault::FileWrite, 0);
    EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));
    EXPECT_HR(S_OK, trace->PutNewLine());
    PlatformClearFaults();
    // A failed write does not close the log. The final bytes hold this "abc" once, and neither the
    // failed text nor the line end.
    EXPECT_HR(S_OK, trace->Write(QV_TEXT("abc")));
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(banner + QV_TEXT("abc"))), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, NameThatCannotBeCopiedFailsOpen)
{
    QVCORE_TestFailAllocationsAfter(0);
    EXPECT_HR(E_FAIL, Open(QVXML_TRACE_ON, log));
    QVCORE_TestFailAllocationsAfter(-1);
    // The name is copied before the file is opened, so a failed copy leaves no file on the disk.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_HR(E_FAIL, trace->Write(QV_TEXT("abc")));

    EXPECT_HR(S_OK, Open(QVXML_TRACE_ON, log));
    EXPECT_EQ(HexBytes(kMark + Utf16LeBytes(banner)), HexBytes(Bytes(log)));
}

TEST_F(XMLTraceTest, TraceModeRoundTrips)
{
    // Starts at a value that is neither expected nor a mode used here, so a call that leaves it
    // alone is noticed.
    ULONG mode = 99;
    EXPECT_HR(S_OK, trace->GetTraceMode(&mode));
    EXPECT_EQ(0u, mode);
    // Any value is stored whole and read back, though only mode 1 traces.
    for (const ULONG each : {1u, 0u, 7u, 0xFFFFFFFFu}) {
        EXPECT_HR(S_OK, trace->SetTraceMode(each));
        EXPECT_HR(S_OK, trace->GetTraceMode(&mode));
        EXPECT_EQ(each, mode);
    }
    EXPECT_HR(E_POINTER, trace->GetTraceMode(nullptr));
    // Open stores its mode, whatever it answers.
    EXPECT_HR(E_FAIL, Open(5, log));
    EXPECT_HR(S_OK, trace->GetTraceMode(&mode));
    EXPECT_EQ(5u, mode);
}

TEST_F(XMLTraceTest, AnswersItsTwoInterfaces)
{
    EXPECT_REF(trace, 1u);
    EXPECT_SUPPORTS(trace, IID_IUnknown);
    EXPECT_SUPPORTS(trace, IID_IQV_XMLTrace);
    EXPECT_NOT_SUPPORTS(trace, IID_IQV_XMLSAXError);
    EXPECT_NOT_SUPPORTS(trace, IID_IClassFactory);
    EXPECT_HR(E_POINTER, trace->QueryInterface(IID_IUnknown, nullptr));

    void* unknown = nullptr;
    EXPECT_HR(S_OK, trace->QueryInterface(IID_IUnknown, &unknown));
    // COM identifies an object by its IUnknown pointer, so the query must give the same address as
    // the direct cast. It also adds a reference, which the Release below gives back.
    EXPECT_EQ(static_cast<void*>(static_cast<IUnknown*>(trace.Get())), unknown);
    EXPECT_REF(trace, 2u);
    static_cast<IUnknown*>(unknown)->Release();
    EXPECT_REF(trace, 1u);
}

// Makes no object in SetUp, so that each test can take its counts before the first one is created.
class CreateXMLTraceTest : public qvx::test::ModuleTest {};

TEST_F(CreateXMLTraceTest, FirstReleaseDestroys)
{
    IQV_XMLTrace* trace = nullptr;
    const std::uint32_t poolsBefore = QVCORE_TestLivePools();
    ASSERT_HR(S_OK, module->QV_CreateXMLTrace(&trace));
    ASSERT_NE(nullptr, trace);
    ULONG mode = 99;
    EXPECT_HR(S_OK, trace->GetTraceMode(&mode));
    EXPECT_EQ(0u, mode);
    // The object has one pool of its own, which must be gone after the last Release.
    EXPECT_EQ(poolsBefore + 1, QVCORE_TestLivePools());
    // A living log holds the module loaded: its Release is the module's code.
    EXPECT_HR(S_FALSE, module->DllCanUnloadNow());
    EXPECT_EQ(2u, trace->AddRef());
    EXPECT_EQ(1u, trace->Release());
    EXPECT_HR(S_FALSE, module->DllCanUnloadNow());
    EXPECT_EQ(0u, trace->Release());
    EXPECT_EQ(poolsBefore, QVCORE_TestLivePools());
    EXPECT_HR(S_OK, module->DllCanUnloadNow());
}

TEST_F(CreateXMLTraceTest, DestroyingAnOpenLogClosesItsFile)
{
    IQV_XMLTrace* trace = nullptr;
    ASSERT_HR(S_OK, module->QV_CreateXMLTrace(&trace));
    // Taken after the object is created but before Open, so the log file is the only difference.
    const std::size_t openBefore = OpenFileCount();
    const std::string path = TempPath("closed.log").string();
    EXPECT_HR(S_OK, trace->Open(QVXML_TRACE_ON, WideString(path.begin(), path.end()).c_str()));
    // On Linux one more descriptor is open now; on Windows the removal fails, which leaves the
    // file for the second check.
    EXPECT_FALSE(IsClosed(path, openBefore));
    EXPECT_EQ(0u, trace->Release());
    EXPECT_TRUE(IsClosed(path, openBefore));
}

TEST_F(CreateXMLTraceTest, NullOutPointer)
{
    const std::uint32_t poolsBefore = QVCORE_TestLivePools();
    EXPECT_HR(E_POINTER, module->QV_CreateXMLTrace(nullptr));
    // The null pointer is refused without leaving a pool behind, which the caller would have no
    // object to release for.
    EXPECT_EQ(poolsBefore, QVCORE_TestLivePools());
}

TEST_F(CreateXMLTraceTest, OutOfMemory)
{
    int marker = 0;
    // Any non-null address will do, and it is never dereferenced: it shows that a failed creation
    // sets the out pointer to null.
    auto* trace = reinterpret_cast<IQV_XMLTrace*>(&marker);
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_HR(E_OUTOFMEMORY, module->QV_CreateXMLTrace(&trace));
    PlatformClearFaults();
    EXPECT_EQ(nullptr, trace);
}

}  // namespace
