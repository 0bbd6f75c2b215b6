/*
 * Checks the path from a counted UTF-16 text through a Xerces formatter and an XMLFormatTargetFile
 * to the bytes of a standard stream. FormatterOutput ties one formatter and one target to a stream
 * that the test owns, and most tests then compare the stream's exact bytes. The byte order mark
 * goes straight to the stream, so it has to be written before the first text. Failing texts must
 * throw and leave the stream empty. The OutputFile tests repeat the path on real files in a
 * temporary folder.
 */
#include "core/XMLFormatTargetFile.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TranscodingException.hpp>

#include "CountingMemoryManager.h"
#include "qvplatform/faults.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using Bytes = std::string;

// A target and a formatter over one stream, made and deleted the way the
// module's writers make and delete them.
class FormatterOutput {
public:
    // UnRep_Fail makes the formatter throw for a character the encoding cannot hold, where other
    // settings would write a replacement or a character reference. The tests for
    // TranscodingException depend on it.
    FormatterOutput(std::ostream& stream, const char* encoding)
        : m_target(new XMLFormatTargetFile(&stream)),
          m_formatter(new XMLFormatter(encoding, m_target, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail,
                                       XMLPlatformUtils::fgMemoryManager))
    {}
    // The formatter holds a pointer to the target, so it goes first. The stream belongs to the
    // caller and must outlive this object.
    ~FormatterOutput()
    {
        delete m_formatter;
        delete m_target;
    }
    // A copy would hold the same two raw pointers and delete them a second time.
    FormatterOutput(const FormatterOutput&) = delete;
    FormatterOutput& operator=(const FormatterOutput&) = delete;

    XMLFormatter& Formatter() { return *m_formatter; }

private:
    // Must stay declared before m_formatter: members are initialised in declaration order, and the
    // formatter is built from this pointer.
    XMLFormatTarget* m_target;
    XMLFormatter* m_formatter;
};

// The name is compared without regard to case but otherwise as spelled. "UTF-16", which states no
// byte order, and "UTF8", which lacks the hyphen, both get no mark.
TEST(WriteByteOrderMark, ChoosesTheMarkByTheFormattersEncodingName)
{
    struct Case {
        const char* encoding;
        Bytes mark;
    };
    const Case cases[] = {
        {"UTF-16LE", Bytes("\xFF\xFE", 2)},
        {"utf-16be", Bytes("\xFE\xFF", 2)},
        {"UTF-16BE", Bytes("\xFE\xFF", 2)},
        {"UTF-8", Bytes("\xEF\xBB\xBF", 3)},
        {"utf-8", Bytes("\xEF\xBB\xBF", 3)},
        {"UTF-16", Bytes()},
        {"UTF8", Bytes()},
        {"ISO-8859-1", Bytes()},
        {"US-ASCII", Bytes()},
    };
    for (const Case& c : cases) {
        std::ostringstream stream(std::ios::binary);
        FormatterOutput output(stream, c.encoding);
        WriteByteOrderMark(stream, output.Formatter());
        EXPECT_EQ(stream.str(), c.mark) << c.encoding;
    }
}

TEST(WriteByteOrderMark, TheMarkStandsBeforeTheFormattersFirstByte)
{
    std::ostringstream stream(std::ios::binary);
    FormatterOutput output(stream, "UTF-16LE");
    WriteByteOrderMark(stream, output.Formatter());
    output.Formatter() << CQVXML_String(QV_TEXT("A\u00E9"));
    // Two bytes of mark, then 41 00 and E9 00, make six. The length is given because the literal
    // contains zeros, and the literal is split because "\xFEA" would read the A as another hex
    // digit.
    EXPECT_EQ(stream.str(), Bytes("\xFF\xFE"
                                  "A\0\xE9\0",
                                  6));
}

TEST(FormatterOutput, WritesTheTextWithTheEscapeFlagsInForce)
{
    const CQVXML_String text(QV_TEXT("a<b&c>\"d"));
    std::ostringstream stream(std::ios::binary);
    FormatterOutput output(stream, "UTF-8");
    output.Formatter() << text;
    EXPECT_EQ(stream.str(), "a<b&c>\"d");

    // Empties the stream so that the next comparison sees the next write alone.
    stream.str("");
    output.Formatter() << XMLFormatter::StdEscapes << text;
    EXPECT_EQ(stream.str(), "a&lt;b&amp;c&gt;&quot;d");

    stream.str("");
    // The escape flags stay in force until changed, so without NoEscapes this text would still be
    // escaped. The "!" shows that they hold across several texts in one chain.
    output.Formatter() << XMLFormatter::NoEscapes << text << CQVXML_String(QV_TEXT("!"));
    EXPECT_EQ(stream.str(), "a<b&c>\"d!");
}

TEST(FormatterOutput, AnEmptyTextWritesNothing)
{
    std::ostringstream stream(std::ios::binary);
    FormatterOutput output(stream, "UTF-16LE");
    XMLFormatter& returned = output.Formatter() << CQVXML_String();
    // The operator must hand back the same formatter even when it has nothing to write, or a chain
    // would break after an empty text.
    EXPECT_EQ(&returned, &output.Formatter());
    EXPECT_EQ(stream.str(), Bytes());
}

TEST(FormatterOutput, WritesExactlyTheHandlesLength)
{
    // The array has no terminating zero. Writing by the handle's length gives "xy"; ignoring that
    // length could add the z or read past the array.
    const XMLCh units[] = {QV_TEXT('x'), QV_TEXT('y'), QV_TEXT('z')};
    CQVXML_String text;
    text.Assign(units, 2);
    std::ostringstream stream(std::ios::binary);
    FormatterOutput output(stream, "UTF-8");
    output.Formatter() << text;
    EXPECT_EQ(stream.str(), "xy");
}

TEST(FormatterOutput, RunningOutOfMemoryThrowsBadAllocAndWritesNothing)
{
    const CQVXML_String text(QV_TEXT("text"));
    std::ostringstream stream(std::ios::binary);
    FormatterOutput output(stream, "UTF-8");
    // Armed once the text, stream and formatter exist, so that none of their own allocations is
    // the one that fails.
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_THROW(output.Formatter() << text, std::bad_alloc);
    PlatformClearFaults();
    EXPECT_EQ(stream.str(), Bytes());
}

// Only surrogates inside the text: one that ends it made Xerces loop forever,
// which the tests of the encoded file writer catch with a time limit.
TEST(FormatterOutput, AnUnpairedSurrogateFailsLikeAnUnrepresentableCharacterAndWritesNothing)
{
    struct Case {
        const char* encoding;
        const XMLCh* text;
    };
    // The literals are split after an escape because b and c are hex digits: "\xD800bc" would be
    // read as one oversized escape. "\xDC00\xD800" is a pair in the wrong order, so neither half
    // has its partner.
    const Case cases[] = {
        {"US-ASCII", QV_TEXT("a\u4E00b")},  // what Xerces itself refuses
        {"UTF-8", QV_TEXT("a\xD800") QV_TEXT("bc")},
        {"UTF-8", QV_TEXT("a\xDC00") QV_TEXT("b")},
        {"UCS-4", QV_TEXT("a\xDC00") QV_TEXT("b")},
        {"UTF-32", QV_TEXT("a\xDC00\xD800") QV_TEXT("b")},
        {"ISO-8859-1", QV_TEXT("a\xD800") QV_TEXT("b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        std::ostringstream stream(std::ios::binary);
        FormatterOutput output(stream, c.encoding);
        EXPECT_THROW(output.Formatter() << CQVXML_String(c.text), TranscodingException);
        // The leading a could be written in every one of these encodings, yet it must not come out
        // before the failure.
        EXPECT_EQ(stream.str(), Bytes());
    }
}

TEST(FormatterOutput, Utf16NamesWriteUnpairedSurrogatesAsGiven)
{
    const WideStringView text = QV_TEXT("\xDC00") QV_TEXT("a\xD800");
    Bytes littleEndian;
    Bytes bigEndian;
    for (const XMLCh unit : text) {
        // Splits each unit into its two bytes: 0xD800 adds 00 D8 to the little-endian text and D8
        // 00 to the big-endian one.
        littleEndian += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        bigEndian += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    // The names that state no order write the machine's.
    const Bytes& nativeOrder = std::endian::native == std::endian::little ? littleEndian : bigEndian;
    struct Case {
        const char* encoding;
        const Bytes& expected;
    };
    const Case cases[] = {
        {"UTF-16", nativeOrder},          {"UCS2", nativeOrder},         {"IBM1200", nativeOrder},
        {"IBM-1200", nativeOrder},        {"UTF16", nativeOrder},        {"ucs-2", nativeOrder},
        {"ISO-10646-UCS-2", nativeOrder}, {"UTF-16 (LE)", littleEndian}, {"utf-16le", littleEndian},
        {"UTF-16 (BE)", bigEndian},       {"utf-16be", bigEndian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        std::ostringstream stream(std::ios::binary);
        FormatterOutput output(stream, c.encoding);
        // A view promises no terminator, so the text is copied into a WideString for c_str(). That
        // temporary lives until the end of the whole expression, past the write.
        EXPECT_NO_THROW(output.Formatter() << CQVXML_String(WideString(text).c_str()));
        EXPECT_EQ(stream.str(), c.expected);
    }
}

TEST(CheckSurrogatesRepresentable, LooksAtTheCountedUnitsOnly)
{
    // Holds the units 0061, D83D and DE00, then a terminator. A count of 3 covers the whole pair,
    // and a count of 2 ends between its halves.
    const XMLCh pair[] = QV_TEXT("a\U0001F600");
    std::ostringstream stream(std::ios::binary);
    FormatterOutput utf8(stream, "UTF-8");
    EXPECT_NO_THROW(CheckSurrogatesRepresentable(utf8.Formatter(), pair, 3));
    // A count that cuts the pair leaves its first half alone.
    EXPECT_THROW(CheckSurrogatesRepresentable(utf8.Formatter(), pair, 2), TranscodingException);
    FormatterOutput utf16(stream, "UTF-16LE");
    // The same cut that fails for UTF-8 passes here, because the UTF-16 names accept unpaired
    // surrogates.
    EXPECT_NO_THROW(CheckSurrogatesRepresentable(utf16.Formatter(), pair, 2));
    EXPECT_EQ(stream.str(), Bytes());
}

TEST(XMLFormatTargetFile, PassesTheBytesAsTheyComeAndComesFromXercesMemory)
{
    std::ostringstream stream(std::ios::binary);
    // Must exist before the target is created, so that it sees that allocation.
    CountingMemoryManager memory;
    auto* target = new XMLFormatTargetFile(&stream);
    EXPECT_EQ(memory.allocations, 1u);
    // The zero and the 0xFF would expose a target that stopped at a terminator or converted the
    // bytes.
    const XMLByte bytes[] = {'a', 0, 0xFF, 'b'};
    target->writeChars(bytes, sizeof bytes, nullptr);
    target->flush();
    // Deletes through the base pointer, as FormatterOutput does. The memory must still go back to
    // the manager it came from, which Live() then confirms.
    delete static_cast<XMLFormatTarget*>(target);
    EXPECT_EQ(memory.Live(), 0u);
    EXPECT_EQ(stream.str(), Bytes("a\0\xFF"
                                  "b",
                                  4));
}

TEST(XMLFormatTargetFile, RunningOutOfMemoryThrowsBadAlloc)
{
    std::ostringstream stream(std::ios::binary);
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_THROW(new XMLFormatTargetFile(&stream), std::bad_alloc);
    PlatformClearFaults();
}

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qvx-core-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Reads the whole file without newline conversion. The writer has to close or flush its stream
    // first, or buffered bytes would not be counted in the size.
    Bytes Contents(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        Bytes contents(static_cast<std::size_t>(std::filesystem::file_size(file)), '\0');
        in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
        return contents;
    }

    std::filesystem::path folder;
};

TEST_F(OutputFile, AFileOfTheMarkAndAnEmptyTextIsTheMarkAlone)
{
    const std::filesystem::path file = folder / "empty.xml";
    {
        std::ofstream stream(file, std::ios::binary);
        FormatterOutput output(stream, "UTF-8");
        WriteByteOrderMark(stream, output.Formatter());
        output.Formatter() << CQVXML_String();
        // Closed by hand so that the file is complete before it is read. The stream object itself
        // outlives the formatter and target, which are destroyed first because they were declared
        // later.
        stream.close();
    }
    EXPECT_EQ(Contents(file), Bytes("\xEF\xBB\xBF", 3));
}

TEST_F(OutputFile, TheStreamStaysOpenAndUsableAfterTheTargetIsDeleted)
{
    const std::filesystem::path file = folder / "kept.txt";
    std::ofstream stream(file, std::ios::binary);
    {
        FormatterOutput output(stream, "UTF-16BE");
        WriteByteOrderMark(stream, output.Formatter());
        output.Formatter() << CQVXML_String(QV_TEXT("A"));
    }
    // The formatter and target are gone by now, so a target that closed or deleted its stream
    // would show here.
    EXPECT_TRUE(stream.is_open());
    stream << "end";
    EXPECT_TRUE(stream.good());
    stream.close();
    // Two bytes of mark, 00 41 for the A in big-endian order, and the three bytes of "end" written
    // directly make seven.
    EXPECT_EQ(Contents(file), Bytes("\xFE\xFF\0A"
                                    "end",
                                    7));
}

}  // namespace
