#include "Inputs.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <random>
#include <sstream>
#include <string_view>

namespace qvbench {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMegabyte = 1'000'000;

// Real files of the packages that the benchmark's set-up installs.
const std::array<const char*, 3> kRealFiles = {
    "/usr/share/gir-1.0/Gio-2.0.gir",
    "/usr/share/mime/packages/freedesktop.org.xml",
    "/usr/share/xml/iso-codes/iso_639-3.xml",
};

// The result, for example "records-10MB", is both the benchmark's label and the stem of the file
// name, so changing it orphans files already generated.
std::string GeneratedName(Shape shape, int megabytes)
{
    return std::string(shape == Shape::Records ? "records-" : "document-") + std::to_string(megabytes) + "MB";
}

// A fixed-seed generator whose picks do not depend on the library's
// distributions, so every machine makes the same bytes.
class Picker {
public:
    explicit Picker(std::uint32_t seed) : m_engine(seed) {}
    // The remainder gives 0 to bound - 1, so bound must not be zero; callers add an offset when
    // they need a range that starts higher.
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(m_engine() % bound); }
    template <class T, std::size_t N>
    const T& From(const std::array<T, N>& choices)
    {
        return choices[Below(N)];
    }

private:
    std::mt19937 m_engine;
};

// Texts with some non-ASCII characters (two- and three-byte UTF-8, and one
// outside the basic plane) and some that need escaping.
const std::array<std::string_view, 10> kNames = {"Anna Müller",   "José Ñúñez", "Łukasz Żółć",         "Søren Ørsted",
                                                 "Zoë Brontë",    "山田 太郎",  "Αλέξης Παπαδόπουλος", "Olivia Smith",
                                                 "Johann Strauß", "Chloé Dupré"};
const std::array<std::string_view, 8> kCities = {"München", "São Paulo", "Kraków", "Reykjavík",
                                                 "東京",    "Zürich",    "Lyon",   "Москва"};
const std::array<std::string_view, 6> kNotes = {"paid in full",         "R&amp;D budget, &lt;urgent&gt;",
                                                "call back after 5 pm", "“quoted” text",
                                                "emoji 😀 in a note",    "no remarks"};
const std::array<std::string_view, 6> kWords = {"alpha", "beta", "gamma", "délta", "epsilon", "zêta"};

class Writer {
public:
    explicit Writer(const fs::path& path) : m_file(path, std::ios::binary | std::ios::trunc)
    {
        if (!m_file) {
            std::fprintf(stderr, "qvx_compare: cannot write %s\n", path.c_str());
            std::exit(2);
        }
    }
    // The count grows by what is handed over, buffered or not, so the size loops need no flush and
    // no query of the file.
    Writer& operator<<(std::string_view text)
    {
        m_file.write(text.data(), static_cast<std::streamsize>(text.size()));
        m_bytes += text.size();
        return *this;
    }
    // The temporary string lives until the whole return expression is done, so the view into it is
    // still valid while the bytes are written.
    Writer& operator<<(std::uint64_t number) { return *this << std::string_view(std::to_string(number)); }
    std::size_t Bytes() const noexcept { return m_bytes; }
    Writer& Indent(int level)
    {
        for (int i = 0; i < level; ++i)
            *this << "  ";
        return *this;
    }

private:
    std::ofstream m_file;
    std::size_t m_bytes = 0;
};

// Size is tested only between records, so the last one is always complete and the file may run
// past targetBytes by part of a record plus the closing tag.
void WriteRecords(const fs::path& path, std::size_t targetBytes)
{
    Writer out(path);
    // The seed and the order of the picks below together fix every byte; adding, removing or
    // moving a pick changes all the rows after it.
    Picker pick(17);
    out << "<?xml version=\"1.0\"?>\n<records>\n";
    for (std::uint64_t row = 1; out.Bytes() < targetBytes; ++row) {
        out << "  <record>\n";
        out << "    <id>" << row << "</id>\n";
        out << "    <name>" << pick.From(kNames) << "</name>\n";
        out << "    <city>" << pick.From(kCities) << "</city>\n";
        // The operands of a << chain are evaluated left to right since C++17, so the number is
        // always drawn before the word.
        out << "    <street>" << std::uint64_t{pick.Below(999) + 1} << " " << pick.From(kWords) << " Street</street>\n";
        // Adding 10 to a pick below 90 gives 10 to 99, which keeps the fraction at two digits
        // without padding.
        out << "    <amount>" << std::uint64_t{pick.Below(100000)} << "." << std::uint64_t{pick.Below(90) + 10}
            << "</amount>\n";
        // The ranges make every date valid without calendar logic: years 2010 to 2099, months 01
        // to 09 and days 10 to 19, as in 2047-03-15.
        out << "    <date>20" << std::uint64_t{pick.Below(90) + 10} << "-0" << std::uint64_t{pick.Below(9) + 1} << "-1"
            << std::uint64_t{pick.Below(9)} << "</date>\n";
        out << "    <email>user" << row << "@example.org</email>\n";
        out << "    <note>" << pick.From(kNotes) << "</note>\n";
        out << "  </record>\n";
    }
    out << "</records>\n";
}

// One branch of the document: a section at level, then sections below it
// down to depth, with a varied mix of content at every level.
void WriteSection(Writer& out, Picker& pick, int level, int depth, std::uint64_t& serial)
{
    const std::uint64_t id = ++serial;
    out.Indent(level) << "<section id=\"s" << id << "\" level=\"" << std::uint64_t(level) << "\" lang=\""
                      << pick.From(kWords) << "\">\n";
    // One title in ten names the entity: Xerces' security manager stops a
    // parse after 50,000 expansions, and the largest input has 330,000 titles.
    out.Indent(level + 1) << "<q:title>" << pick.From(kWords) << (id % 10 == 0 ? " &vendor; " : " vendor ") << id
                          << "</q:title>\n";
    switch (pick.Below(4)) {
    case 0:
        out.Indent(level + 1) << "<!-- section " << id << " by " << pick.From(kNames) << " -->\n";
        break;
    case 1:
        out.Indent(level + 1) << "<?render mode=\"fast\" order=\"" << id << "\"?>\n";
        break;
    case 2:
        out.Indent(level + 1) << "<code><![CDATA[if (a < b && c > \"d\") { e = '" << id << "'; }]]></code>\n";
        break;
    default:
        out.Indent(level + 1) << "<para class=\"note\">" << pick.From(kCities) << " &#233;&#x4E2D; &amp; "
                              << pick.From(kNotes) << "</para>\n";
        break;
    }
    out.Indent(level + 1) << "<para>" << pick.From(kNames) << " wrote <em>" << pick.From(kWords) << "</em> in "
                          << pick.From(kCities) << ".</para>\n";
    if (level < depth) {
        // Mostly one branch, sometimes two, so a block stays small.
        const int branches = pick.Below(5) == 0 ? 2 : 1;
        for (int branch = 0; branch < branches; ++branch)
            WriteSection(out, pick, level + 1, depth, serial);
    } else {
        out.Indent(level + 1) << "<q:leaf ref=\"#s" << id << "\"/>\n";
    }
    out.Indent(level) << "</section>\n";
}

void WriteDocument(const fs::path& path, std::size_t targetBytes)
{
    Writer out(path);
    Picker pick(29);
    out << "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE q:library [\n<!ENTITY vendor \"Quorvane\">\n]>\n"
           "<q:library xmlns:q=\"urn:example:library\" edition=\"1\">\n";
    std::uint64_t serial = 0;
    // Each pass writes one whole top-level section of its own depth, 8 to 13, before the size is
    // tested again, so the root can be closed at any exit from the loop.
    while (out.Bytes() < targetBytes) {
        // Depth counted from the root element: the library is level 1.
        const int depth = 8 + static_cast<int>(pick.Below(6));
        WriteSection(out, pick, 2, depth, serial);
    }
    out << "</q:library>\n";
}

// The element names and their order match what WriteRecords emits, and kRecordColumns counts the
// same eight fields; a change to one needs the others changed too.
void WriteTemplate(const fs::path& path)
{
    Writer out(path);
    out << "<records>\n  <record __qvband=\"detail\">\n"
           "    <id>i</id><name>n</name><city>c</city><street>s</street>\n"
           "    <amount>a</amount><date>d</date><email>e</email><note>x</note>\n"
           "  </record>\n</records>\n";
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file ends
    // the run here just as a missing one does.
    if (!file || !(bytes << file.rdbuf())) {
        std::fprintf(stderr, "qvx_compare: cannot read %s (run the generator first)\n", path.c_str());
        std::exit(2);
    }
    // Calling str() on an rvalue lets the buffer be moved out, which spares a second copy of an
    // input that may be 100 MB.
    return std::move(bytes).str();
}

// UTF-8 to UTF-16; the inputs are well-formed UTF-8 (the generator's and
// the packages' files).
std::u16string Utf16Of(const std::string& utf8)
{
    std::u16string text;
    // UTF-16 never needs more units than UTF-8 has bytes (one to three bytes give one unit, four
    // give two), so the text never reallocates.
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes. For é, C3 A9, the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        // The bound on i + k stops a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        // Code points beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // whose upper bits give D83D and whose low ten bits give DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
    }
    return text;
}

}  // namespace

std::vector<InputEntry> KnownInputs(const fs::path& folder, int largestMegabytes)
{
    std::vector<InputEntry> inputs;
    for (const Shape shape : {Shape::Records, Shape::Document})
        for (const int megabytes : kGeneratedMegabytes)
            if (megabytes <= largestMegabytes) {
                const std::string name = GeneratedName(shape, megabytes);
                inputs.push_back({name, folder / (name + ".xml"), shape, megabytes * kMegabyte});
            }
    for (const char* real : kRealFiles) {
        std::error_code error;
        // The error_code overload does not throw, so a system file that is not installed is just
        // left out of the list.
        const auto bytes = fs::file_size(real, error);
        if (!error)
            inputs.push_back({fs::path(real).filename().string(), real, Shape::Real, static_cast<std::size_t>(bytes)});
    }
    return inputs;
}

void GenerateInputs(const fs::path& folder, int largestMegabytes)
{
    fs::create_directories(folder);
    for (const InputEntry& input : KnownInputs(folder, largestMegabytes)) {
        if (input.shape == Shape::Real)
            continue;
        std::error_code error;
        // Both writers aim 16 bytes below the nominal size, so for 1,000,000 bytes a file of
        // 999,984 to 1,065,535 is kept, and one that is absent or was cut short before its target
        // is written again. Only the size is compared: after a change to a writer, old files must
        // be deleted.
        const auto bytes = fs::file_size(input.path, error);
        // A finished file ends within one section of its target.
        if (!error && bytes + 16 >= input.nominalBytes && bytes < input.nominalBytes + 65536)
            continue;
        std::printf("generating %s\n", input.path.c_str());
        if (input.shape == Shape::Records)
            WriteRecords(input.path, input.nominalBytes - 16);
        else
            WriteDocument(input.path, input.nominalBytes - 16);
    }
    WriteTemplate(RecordTemplate(folder));
}

fs::path RecordTemplate(const fs::path& folder) { return folder / "records-template.xml"; }

// The returned reference stays valid until exit, because a list never moves its elements and none
// is removed. Trials rely on this and keep references into it.
const LoadedInput& Load(const InputEntry& entry)
{
    // The inputs of the whole run fit in memory many times over; keeping them
    // spares a reread at every interleaved benchmark.
    static std::list<LoadedInput> loaded;
    for (const LoadedInput& input : loaded)
        if (input.entry.path == entry.path)
            return input;
    LoadedInput input{entry, ReadFile(entry.path), {}};
    input.utf16 = Utf16Of(input.utf8);
    loaded.push_back(std::move(input));
    return loaded.back();
}

}  // namespace qvbench
