// QV_StringToFileEncoded: the files it writes, byte for byte, and its answers
// when a file or an encoding fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"
#include "Files.h"
#include "qvx_test.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace std::string_literals;
using qvx::test::HexBytes;
using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::ReadFileBytes;
using qvx::test::Utf16LeBytes;

constexpr WideStringView kMarkup = QV_TEXT("a&b<c>\u00E9\u20AC");
const std::string kUtf16LeMark = "\xFF\xFE"s;
const std::string kUtf16BeMark = "\xFE\xFF"s;
const std::string kUtf8Mark = "\xEF\xBB\xBF"s;

std::string Utf16BeBytes(WideStringView text)
{
    std::string bytes;
    for (const WCHAR unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// Long enough for any write these tests make, short enough to notice a hang.
constexpr std::chrono::seconds kReturnLimit{10};

class StringToFileEncodedTest : public qvx::test::ModuleTest {
protected:
    // Writes text (null when absent) into the test folder's file name in
    // encoding (null when absent).
    HRESULT WriteFile(const std::filesystem::path& path, const WCHAR* text, const WCHAR* encoding)
    {
        return WriteFileOn(path, text, encoding, [](auto&& call) { return call(); });
    }

    // The same, with the export on another thread: a call that has not
    // returned within kReturnLimit ends the test program, since a thread
    // cannot be stopped and the module cannot be unloaded under it.
    HRESULT WriteFileOrEndOnHang(const std::filesystem::path& path, const WCHAR* text, const WCHAR* encoding)
    {
        return WriteFileOn(path, text, encoding, [](auto&& call) {
            auto result = std::async(std::launch::async, call);
            if (result.wait_for(kReturnLimit) != std::future_status::ready) {
                std::fprintf(stderr, "QV_StringToFileEncoded did not return within %lld seconds\n",
                             static_cast<long long>(kReturnLimit.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
            return result.get();
        });
    }

    template <class Run>
    HRESULT WriteFileOn(const std::filesystem::path& path, const WCHAR* text, const WCHAR* encoding, Run run)
    {
        const std::string narrowPath = path.string();
        const HostStringPtr name = MakeHostString(WideString(narrowPath.begin(), narrowPath.end()));
        const HostStringPtr textString = text ? MakeHostString(text) : HostStringPtr();
        const HostStringPtr encodingString = encoding ? MakeHostString(encoding) : HostStringPtr();
        return run([&] { return module->QV_StringToFileEncoded(textString.Get(), name.Get(), encodingString.Get()); });
    }

    std::string Bytes(const std::filesystem::path& path)
    {
        const auto bytes = ReadFileBytes(path);
        EXPECT_TRUE(bytes.has_value()) << path << " cannot be read";
        return bytes.value_or("");
    }

    // A file of its own folder holding "old content", so that a test can see
    // that nothing else is left beside it.
    std::filesystem::path OldFile(std::string_view name)
    {
        std::filesystem::create_directories(Folder() / "out");
        const auto path = Folder() / "out" / name;
        EXPECT_TRUE(qvx::test::WriteFileBytes(path, kOldContent));
        return path;
    }

    // The names in the folder of path.
    static std::vector<std::string> NamesBeside(const std::filesystem::path& path)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A failed write left the old file byte for byte and nothing beside it.
    void ExpectOldFileAlone(const std::filesystem::path& path)
    {
        EXPECT_EQ(HexBytes(kOldContent), HexBytes(Bytes(path)));
        EXPECT_EQ(std::vector<std::string>{path.filename().string()}, NamesBeside(path));
    }

    static constexpr std::string_view kOldContent = "old content";

    const WideString markup{kMarkup};
};

TEST_F(StringToFileEncodedTest, WritesEachEncodingWithItsMark)
{
    struct Case {
        const WCHAR* encoding;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, kUtf16LeMark + Utf16LeBytes(kMarkup)},
        {QV_TEXT("UTF-16LE"), kUtf16LeMark + Utf16LeBytes(kMarkup)},
        {QV_TEXT("utf-16le"), kUtf16LeMark + Utf16LeBytes(kMarkup)},
        {QV_TEXT("UTF-8"), kUtf8Mark + "a&b<c>\xC3\xA9\xE2\x82\xAC"s},
        {QV_TEXT("utf-16be"), kUtf16BeMark + Utf16BeBytes(kMarkup)},
        {QV_TEXT("UTF-16BE"), kUtf16BeMark + Utf16BeBytes(kMarkup)},
        // Other names of the same encodings get no mark.
        {QV_TEXT("UTF8"), "a&b<c>\xC3\xA9\xE2\x82\xAC"s},
        {QV_TEXT("UTF-16 (LE)"), Utf16LeBytes(kMarkup)},
        // Single-byte encodings Xerces knows, without a mark.
        {QV_TEXT("windows-1252"), "a&b<c>\xE9\x80"s},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.encoding ? qvx::test::Utf8(each.encoding) : "null encoding");
        const auto path = TempPath("out.txt");
        EXPECT_HR(S_OK, WriteFile(path, markup.c_str(), each.encoding));
        EXPECT_EQ(HexBytes(each.expected), HexBytes(Bytes(path)));
    }
}

TEST_F(StringToFileEncodedTest, Latin1WithoutMark)
{
    const auto path = TempPath("latin1.txt");
    EXPECT_HR(S_OK, WriteFile(path, QV_TEXT("a&<\u00E9\u00FF"), QV_TEXT("ISO-8859-1")));
    EXPECT_EQ(HexBytes("a&<\xE9\xFF"s), HexBytes(Bytes(path)));
}

TEST_F(StringToFileEncodedTest, KeepsLineEndsAndAddsNothing)
{
    const auto path = TempPath("lines.txt");
    EXPECT_HR(S_OK, WriteFile(path, QV_TEXT("one\r\ntwo\nthree\r"), QV_TEXT("UTF-8")));
    EXPECT_EQ(HexBytes(kUtf8Mark + "one\r\ntwo\nthree\r"), HexBytes(Bytes(path)));
    EXPECT_HR(S_OK, WriteFile(path, QV_TEXT("one\r\ntwo\n"), nullptr));
    EXPECT_EQ(HexBytes(kUtf16LeMark + Utf16LeBytes(QV_TEXT("one\r\ntwo\n"))), HexBytes(Bytes(path)));
}

TEST_F(StringToFileEncodedTest, EmptyOrNullTextGivesTheMarkAlone)
{
    const auto path = TempPath("empty.txt");
    EXPECT_HR(S_OK, WriteFile(path, QV_TEXT(""), QV_TEXT("UTF-8")));
    EXPECT_EQ(HexBytes(kUtf8Mark), HexBytes(Bytes(path)));
    EXPECT_HR(S_OK, WriteFile(path, nullptr, nullptr));
    EXPECT_EQ(HexBytes(kUtf16LeMark), HexBytes(Bytes(path)));
    EXPECT_HR(S_OK, WriteFile(path, nullptr, QV_TEXT("ISO-8859-1")));
    EXPECT_EQ("", HexBytes(Bytes(path)));
}

TEST_F(StringToFileEncodedTest, ReplacesAnExistingFileWhole)
{
    const auto path = TempPath("existing.txt");
    ASSERT_TRUE(qvx::test::WriteFileBytes(path, std::string(1000, 'z')));
    EXPECT_HR(S_OK, WriteFile(path, QV_TEXT("new"), QV_TEXT("UTF-8")));
    EXPECT_EQ(HexBytes(kUtf8Mark + "new"), HexBytes(Bytes(path)));
}

TEST_F(StringToFileEncodedTest, NullFileNameTouchesNothing)
{
    EXPECT_HR(E_POINTER, module->QV_StringToFileEncoded(MakeHostString(QV_TEXT("text")).Get(), nullptr, nullptr));
    EXPECT_HR(E_POINTER, module->QV_StringToFileEncoded(nullptr, nullptr, MakeHostString(QV_TEXT("UTF-8")).Get()));
}

TEST_F(StringToFileEncodedTest, FileThatCannotBeOpenedFails)
{
    const auto missingFolder = TempPath("missing");
    EXPECT_HR(E_FAIL, WriteFile(missingFolder / "out.txt", QV_TEXT("text"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(missingFolder));

    // A folder is no file.
    EXPECT_HR(E_FAIL, WriteFile(Folder(), QV_TEXT("text"), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(Folder()));

    // An empty name names no file.
    EXPECT_HR(E_FAIL, module->QV_StringToFileEncoded(MakeHostString(QV_TEXT("text")).Get(),
                                                     MakeHostString(QV_TEXT("")).Get(), nullptr));
}

// The name travels through the ANSI code page and must still name the file the
// host asked for.
TEST_F(StringToFileEncodedTest, NonAsciiFileNameNamesTheSameFile)
{
    struct Case {
        UINT codePage;
        WideString name;
    };
    const Case cases[] = {
        {1252, QV_TEXT("caf\u00E9.txt")},
        {932, QV_TEXT("\u65E5\u672C.txt")},
    };
    for (const Case& each : cases) {
        if (!qvx::test::AnsiCodePageIs(each.codePage))
            continue;
        SCOPED_TRACE(each.codePage);
        ReloadModule(each.codePage);
        const std::filesystem::path expected = Folder() / each.name;
        const HostStringPtr name = MakeHostString((Folder() / each.name).string<WCHAR>());
        EXPECT_HR(S_OK, module->QV_StringToFileEncoded(MakeHostString(QV_TEXT("x")).Get(), name.Get(),
                                                       MakeHostString(QV_TEXT("UTF-8")).Get()));
        EXPECT_EQ(HexBytes(kUtf8Mark + "x"), HexBytes(Bytes(expected)));
    }
}

// A name the ANSI code page cannot hold exactly would, through best fit or
// the default character, name some other file: it is refused and nothing is
// created anywhere.
TEST_F(StringToFileEncodedTest, ANameTheCodePageCannotHoldExactlyIsRefused)
{
    std::filesystem::create_directory(Folder() / "inner");
    struct Case {
        UINT codePage;
        WideString name;  // under the folder "inner"
    };
    const Case cases[] = {
        {1252, QV_TEXT("中.txt")},                                            // would write "?.txt"
        {1252, QV_TEXT("．．／esc.txt")},                                     // would write "../esc.txt"
        {1252, QV_TEXT("sub／fw.txt")},                                       // would write into "sub/"
        {950, QV_TEXT("café.txt")},                                           // would write "cafe.txt"
        {1252, WideString(QV_TEXT("ab")) + WCHAR{0xD800} + QV_TEXT(".txt")},  // an unpaired surrogate
        {65001, WideString(QV_TEXT("ab")) + WCHAR{0xDC00} + QV_TEXT(".txt")},
        {1252, QV_TEXT("what?.txt")},  // characters Windows reserves
        {1252, QV_TEXT("a*b.txt")},
        {1252, QV_TEXT("a<b>.txt")},
        {1252, QV_TEXT("a|b.txt")},
        {1252, QV_TEXT("a\"b.txt")},
        {1252, QV_TEXT("a:b.txt")},
    };
    for (const Case& each : cases) {
        if (!qvx::test::AnsiCodePageIs(each.codePage))
            continue;
        SCOPED_TRACE(::testing::Message() << each.codePage << " " << qvx::test::Utf8(each.name));
        ReloadModule(each.codePage);
        const HostStringPtr name = MakeHostString((Folder() / "inner").string<WCHAR>() + QV_TEXT("/") + each.name);
        EXPECT_HR(E_FAIL, module->QV_StringToFileEncoded(MakeHostString(QV_TEXT("x")).Get(), name.Get(),
                                                         MakeHostString(QV_TEXT("UTF-8")).Get()));
        EXPECT_TRUE(std::filesystem::is_empty(Folder() / "inner"));
        EXPECT_FALSE(std::filesystem::exists(Folder() / "esc.txt"));
    }
    // With the UTF-8 code page, every name converts exactly.
    if (!qvx::test::AnsiCodePageIs(65001))
        return;
    ReloadModule(65001);
    const HostStringPtr name = MakeHostString((Folder() / "inner").string<WCHAR>() + QV_TEXT("/\u4E2D.txt"));
    EXPECT_HR(S_OK, module->QV_StringToFileEncoded(MakeHostString(QV_TEXT("x")).Get(), name.Get(),
                                                   MakeHostString(QV_TEXT("UTF-8")).Get()));
    EXPECT_TRUE(std::filesystem::exists(Folder() / "inner" / QV_TEXT("\u4E2D.txt")));
}

TEST_F(StringToFileEncodedTest, FailedWriteIsReported)
{
    const auto full = qvx::test::FindFullFile(Folder());
    if (!full)
        GTEST_SKIP() << "no file without room here: no /dev/full, or on Windows no QVX_FILE_SIZE_LIMIT";
    // A text that does not fit.
    const WideString text(full->failsAt, QV_TEXT('x'));
    EXPECT_HR(E_FAIL, WriteFile(full->path, text.c_str(), QV_TEXT("UTF-8")));
}

TEST_F(StringToFileEncodedTest, UnknownEncodingFailsAndLeavesTheOldFile)
{
    const auto path = OldFile("unknown.txt");
    for (const WCHAR* encoding : {QV_TEXT("no-such-encoding"), QV_TEXT(""), QV_TEXT("UTF-9")}) {
        SCOPED_TRACE(qvx::test::Utf8(encoding));
        EXPECT_HR(E_FAIL, WriteFile(path, QV_TEXT("text"), encoding));
        ExpectOldFileAlone(path);
    }
    // A file that was not there is not made.
    EXPECT_HR(E_FAIL, WriteFile(Folder() / "out" / "new.txt", QV_TEXT("text"), QV_TEXT("no-such-encoding")));
    ExpectOldFileAlone(path);
}

TEST_F(StringToFileEncodedTest, EncodingNameThatCannotBeNarrowedFails)
{
    // In the module's locale (code page 1252) U+4E00 has no byte; a part of
    // the name must not select an encoding.
    const auto path = OldFile("narrow.txt");
    EXPECT_HR(E_FAIL, WriteFile(path, QV_TEXT("text"), QV_TEXT("UTF-8\u4E00")));
    ExpectOldFileAlone(path);
}

TEST_F(StringToFileEncodedTest, EncodingNameIsCutToFortyNineBytes)
{
    QVX_SKIP_ON_WINDOWS(
        "a name that only ICU's transcoder takes (UTF-8 with hyphens); Xerces' Windows transcoder knows fewer");
    // Xerces' converters ignore hyphens in names, so "UTF-8" padded with
    // hyphens to 49 characters still names UTF-8; whatever follows the 49th
    // character must never reach Xerces. The name is not "UTF-8" itself, so
    // there is no mark.
    const WideString first49 = QV_TEXT("UTF-8") + WideString(44, QV_TEXT('-'));
    ASSERT_EQ(49u, first49.size());
    const auto path = TempPath("cut.txt");
    for (const WideString& encoding : {first49 + QV_TEXT("0123456789X"), first49 + QV_TEXT("X"), first49}) {
        SCOPED_TRACE(qvx::test::Utf8(encoding));
        EXPECT_HR(S_OK, WriteFile(path, QV_TEXT("a\u00E9"), encoding.c_str()));
        EXPECT_EQ(HexBytes("a\xC3\xA9"s), HexBytes(Bytes(path)));
    }

    // A name whose 49th character spoils it is refused, 60 characters or not.
    const WideString spoiled =
        QV_TEXT("UTF-8") + WideString(43, QV_TEXT('-')) + QV_TEXT("X") + WideString(11, QV_TEXT('-'));
    ASSERT_EQ(60u, spoiled.size());
    EXPECT_HR(E_FAIL, WriteFile(path, QV_TEXT("a"), spoiled.c_str()));
    EXPECT_EQ(HexBytes("a\xC3\xA9"s), HexBytes(Bytes(path)));
}

TEST_F(StringToFileEncodedTest, LongEncodingNamesDoNotOverflow)
{
    const auto path = TempPath("long.txt");
    for (const std::size_t length : {49u, 50u, 60u, 4000u}) {
        SCOPED_TRACE("length " + std::to_string(length));
        EXPECT_HR(E_FAIL, WriteFile(path, QV_TEXT("a"), WideString(length, QV_TEXT('Z')).c_str()));
    }
}

TEST_F(StringToFileEncodedTest, UnrepresentableCharacterFailsAndLeavesTheOldFile)
{
    const auto path = OldFile("unrepresentable.txt");
    for (const WCHAR* encoding : {QV_TEXT("US-ASCII"), QV_TEXT("ISO-8859-1"), QV_TEXT("windows-1252")}) {
        SCOPED_TRACE(qvx::test::Utf8(encoding));
        EXPECT_HR(E_FAIL, WriteFile(path, QV_TEXT("ab\u4E00cd"), encoding));
        ExpectOldFileAlone(path);
    }
}

TEST_F(StringToFileEncodedTest, AFailureLateInALongTextLeavesTheOldFile)
{
    // Xerces transcodes in pieces: those before the unrepresentable character
    // were written, but only to the new file, which goes.
    const WideString text = WideString(40000, QV_TEXT('a')) + QV_TEXT("\u4E00") + QV_TEXT("tail");
    const auto path = OldFile("partial.txt");
    EXPECT_HR(E_FAIL, WriteFile(path, text.c_str(), QV_TEXT("US-ASCII")));
    ExpectOldFileAlone(path);
}

#ifndef _WIN32
TEST_F(StringToFileEncodedTest, AFileSizeLimitLeavesTheOldFile)
{
    // The write stops at the limit with EFBIG, as on a full disk.
    const auto path = OldFile("limited.txt");
    const WideString text(200000, QV_TEXT('x'));
    qvx::test::ChildLimits limits;
    limits.fileSizeLimit = 65536;
    EXPECT_EQ(0, qvx::test::InChildProcess(
                     [&] { return WriteFile(path, text.c_str(), QV_TEXT("UTF-8")) == E_FAIL ? 0 : 1; }, limits));
    ExpectOldFileAlone(path);
}

TEST_F(StringToFileEncodedTest, TheNewFileKeepsTheOldOnesPermissionBits)
{
    const auto path = OldFile("mode.txt");
    for (const auto mode : {0640, 0604, 0600}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(0, ::chmod(path.c_str(), static_cast<mode_t>(mode)));
        EXPECT_HR(S_OK, WriteFile(path, QV_TEXT("new"), QV_TEXT("UTF-8")));
        EXPECT_EQ(HexBytes(kUtf8Mark + "new"), HexBytes(Bytes(path)));
        EXPECT_EQ(mode, qvx::test::FileMode(path));
    }
}

TEST_F(StringToFileEncodedTest, ASymbolicLinksFileIsReplacedAndTheLinkStays)
{
    const auto path = OldFile("target.txt");
    const auto link = Folder() / "out" / "link.txt";
    std::filesystem::create_symlink("target.txt", link);
    EXPECT_HR(S_OK, WriteFile(link, QV_TEXT("new"), QV_TEXT("UTF-8")));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(HexBytes(kUtf8Mark + "new"), HexBytes(Bytes(path)));
    // A failed write through the link leaves the file it names.
    EXPECT_HR(E_FAIL, WriteFile(link, QV_TEXT("\u4E00"), QV_TEXT("US-ASCII")));
    EXPECT_EQ(HexBytes(kUtf8Mark + "new"), HexBytes(Bytes(path)));
    EXPECT_EQ((std::vector<std::string>{"link.txt", "target.txt"}), NamesBeside(path));
}

TEST_F(StringToFileEncodedTest, WritesInPlaceWhereNoFileCanBeMadeBesideIt)
{
    // A writable file in a folder that is not: written in place, as a file
    // of several names is, so that every name keeps naming it.
    const auto path = OldFile("in-place.txt");
    const auto folder = path.parent_path();
    ASSERT_EQ(0, ::chmod(path.c_str(), 0666));
    ASSERT_EQ(0, ::chmod(Folder().c_str(), 0755));
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
    const auto write = [&] { return WriteFile(path, QV_TEXT("new"), QV_TEXT("UTF-8")) == S_OK ? 0 : 1; };
    // Root makes files in any folder: the write then runs as nobody.
    qvx::test::ChildLimits nobody;
    if (::geteuid() == 0) {
        nobody.user = 65534;
        nobody.group = 65534;
    }
    EXPECT_EQ(0, qvx::test::InChildProcess(write, nobody));
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(HexBytes(kUtf8Mark + "new"), HexBytes(Bytes(path)));
    EXPECT_EQ(std::vector<std::string>{"in-place.txt"}, NamesBeside(path));

    const auto other = folder / "other-name.txt";
    std::filesystem::create_hard_link(path, other);
    EXPECT_HR(S_OK, WriteFile(path, QV_TEXT("again"), QV_TEXT("UTF-8")));
    EXPECT_EQ(HexBytes(kUtf8Mark + "again"), HexBytes(Bytes(other)));
}
#endif

// Texts with a surrogate that is half of no pair. Xerces' transcoders other
// than UTF-16 write such a unit wrongly, drop it, or never return when it
// ends the text.
const WideString kUnpairedSurrogateTexts[] = {
    WideString(QV_TEXT("ab\xD800")),               // high surrogate at the end
    WideString(QV_TEXT("a\xD800") QV_TEXT("bc")),  // high surrogate followed by no low one
    WideString(QV_TEXT("a\xDC00") QV_TEXT("b")),   // lone low surrogate
    WideString(QV_TEXT("ab\xDC00")),               // lone low surrogate at the end
    WideString(QV_TEXT("\xDC00\xD800")),           // a pair in the wrong order
};

TEST_F(StringToFileEncodedTest, UnpairedSurrogateFailsOutsideUtf16)
{
    // Like an unrepresentable character: the old file stays as it was.
    const WCHAR* const encodings[] = {
        // clang-format off
        QV_TEXT("UTF-8"), QV_TEXT("utf-8"), QV_TEXT("UTF8"), QV_TEXT("UCS-4"), QV_TEXT("UTF-32"), QV_TEXT("UCS-4BE"),
        QV_TEXT("ISO-8859-1"), QV_TEXT("windows-1252"), QV_TEXT("Shift_JIS"),
        // A name that Xerces hands on to ICU is none of its own UTF-16 names.
        QV_TEXT("utf-16-le"),
        // clang-format on
    };
    const auto path = OldFile("unpaired.txt");
    for (const WCHAR* encoding : encodings) {
        for (const WideString& text : kUnpairedSurrogateTexts) {
            SCOPED_TRACE(qvx::test::Utf8(encoding) + " " + HexBytes(Utf16LeBytes(text)));
            EXPECT_HR(E_FAIL, WriteFileOrEndOnHang(path, text.c_str(), encoding));
            ExpectOldFileAlone(path);
        }
    }
}

TEST_F(StringToFileEncodedTest, Utf16KeepsUnpairedSurrogatesAsGiven)
{
    struct Case {
        const WCHAR* encoding;
        std::string mark;
        bool bigEndian;
    };
    const Case cases[] = {
        {nullptr, kUtf16LeMark, false},
        {QV_TEXT("UTF-16LE"), kUtf16LeMark, false},
        {QV_TEXT("utf-16be"), kUtf16BeMark, true},
        {QV_TEXT("UTF-16 (LE)"), "", false},
        {QV_TEXT("utf-16 (be)"), "", true},
    };
    const auto path = TempPath("utf16.txt");
    for (const Case& each : cases) {
        for (const WideString& text : kUnpairedSurrogateTexts) {
            SCOPED_TRACE((each.encoding ? qvx::test::Utf8(each.encoding) : "null encoding") + " " +
                         HexBytes(Utf16LeBytes(text)));
            EXPECT_HR(S_OK, WriteFileOrEndOnHang(path, text.c_str(), each.encoding));
            const std::string units = each.bigEndian ? Utf16BeBytes(text) : Utf16LeBytes(text);
            EXPECT_EQ(HexBytes(each.mark + units), HexBytes(Bytes(path)));
        }
    }
}

TEST_F(StringToFileEncodedTest, SurrogatePairIsStillWritten)
{
    // U+1F600 and U+10000 at the start, in the middle and at the end.
    const WideString text = WideString(QV_TEXT("\U00010000a\U0001F600b\U0001F600"));
    struct Case {
        const WCHAR* encoding;
        std::string expected;
    };
    const Case cases[] = {
        {QV_TEXT("UTF-8"), kUtf8Mark + "\xF0\x90\x80\x80"
                                       "a\xF0\x9F\x98\x80"
                                       "b\xF0\x9F\x98\x80"s},
        {QV_TEXT("UCS-4LE"),
         "\0\0\x01\0"
         "a\0\0\0"
         "\0\xF6\x01\0"
         "b\0\0\0"
         "\0\xF6\x01\0"s},
        {QV_TEXT("UTF-16LE"), kUtf16LeMark + Utf16LeBytes(text)},
        {QV_TEXT("UTF-16BE"), kUtf16BeMark + Utf16BeBytes(text)},
    };
    const auto path = TempPath("pair.txt");
    for (const Case& each : cases) {
        SCOPED_TRACE(qvx::test::Utf8(each.encoding));
        EXPECT_HR(S_OK, WriteFileOrEndOnHang(path, text.c_str(), each.encoding));
        EXPECT_EQ(HexBytes(each.expected), HexBytes(Bytes(path)));
    }
    // A single-byte encoding cannot hold the pair at all.
    EXPECT_HR(E_FAIL, WriteFileOrEndOnHang(path, text.c_str(), QV_TEXT("ISO-8859-1")));
}

}  // namespace
