// The registry file. One line per key and per value, ASCII only:
//
//   QVXREG 1
//   K <name> <name> ...            a key, by its path from the root
//   V <name> <type> =<hex bytes>   a value of the key above; "@" names the
//                                  default value
//   END
//
// Name characters outside '!'..'~', and '%' and '@', are written %XXXX (the
// UTF-16 code unit in hex), so names keep every code unit and their case.
// Keys are written depth first, each followed by its values, in the order
// they were added.
#include "RegistryFormat.h"

#include <cstdint>

#include "HexDigits.h"

namespace qvplatform {
namespace {

constexpr std::string_view kHeader = "QVXREG 1";
constexpr std::string_view kTrailer = "END";
constexpr std::string_view kDefaultValueName = "@";

void AppendEscaped(std::string& out, std::u16string_view name)
{
    for (char16_t c : name) {
        if (c > u' ' && c < 0x7F && c != u'%' && c != u'@') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            for (int shift = 12; shift >= 0; shift -= 4)
                out += HexDigit(c >> shift);
        }
    }
}

std::optional<std::u16string> Unescape(std::string_view token)
{
    std::u16string name;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        if (c != '%') {
            if (c <= ' ' || c >= 0x7F || c == '@')
                return std::nullopt;
            name += static_cast<char16_t>(c);
            continue;
        }
        if (i + 4 >= token.size())
            return std::nullopt;
        unsigned unit = 0;
        for (std::size_t k = 1; k <= 4; ++k) {
            const int digit = HexDigitValue(token[i + k]);
            if (digit < 0)
                return std::nullopt;
            unit = unit * 16 + static_cast<unsigned>(digit);
        }
        name += static_cast<char16_t>(unit);
        i += 4;
    }
    return name;
}

std::optional<std::u16string> KeyName(std::string_view token)
{
    std::optional<std::u16string> name = Unescape(token);
    if (!name || name->empty() || name->size() > kMaxKeyNameLength)
        return std::nullopt;
    return name;
}

std::optional<std::u16string> ValueName(std::string_view token)
{
    if (token == kDefaultValueName)
        return std::u16string();
    std::optional<std::u16string> name = Unescape(token);
    if (!name || name->empty() || name->size() > kMaxValueNameLength)
        return std::nullopt;
    return name;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            return fields;
        line.remove_prefix(space + 1);
    }
}

std::optional<DWORD> ParseType(std::string_view field)
{
    if (field.empty() || field.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<DWORD>(value);
}

std::optional<std::vector<BYTE>> ParseData(std::string_view field)
{
    if (field.empty() || field.front() != '=' || field.size() % 2 == 0)
        return std::nullopt;
    std::vector<BYTE> data;
    data.reserve(field.size() / 2);
    for (std::size_t i = 1; i < field.size(); i += 2) {
        const int high = HexDigitValue(field[i]);
        const int low = HexDigitValue(field[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        data.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return data;
}

// The key line (path holds its names, each after a space) and its values.
void AppendKey(std::string& out, const RegistryKey& key, const std::string& path)
{
    out += 'K';
    out += path;
    out += '\n';
    for (const std::unique_ptr<RegistryValue>& value : key.values.InOrder()) {
        out += "V ";
        if (value->name.empty())
            out += kDefaultValueName;
        else
            AppendEscaped(out, value->name);
        out += ' ';
        out += std::to_string(value->type);
        out += " =";
        for (BYTE byte : value->data) {
            out += HexDigit(byte >> 4u);
            out += HexDigit(byte);
        }
        out += '\n';
    }
}

// The key a "K" line names, made with its parents as needed; null when a name
// is bad or the path too deep.
RegistryKey* KeyOfLine(RegistryKey& root, const std::vector<std::string_view>& fields)
{
    if (fields.size() - 1 > kMaxKeyDepth)
        return nullptr;
    RegistryKey* current = &root;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        std::optional<std::u16string> name = KeyName(fields[i]);
        if (!name)
            return nullptr;
        RegistryKey* subkey = current->subkeys.Find(*name);
        if (subkey == nullptr)
            subkey = &current->subkeys.Add(std::make_unique<RegistryKey>(std::move(*name)));
        current = subkey;
    }
    return current;
}

// Adds the value a "V" line gives to key; a later line for the same name
// replaces the earlier one in its place.
bool AddValueOfLine(RegistryKey& key, const std::vector<std::string_view>& fields)
{
    if (fields.size() != 4)
        return false;
    std::optional<std::u16string> name = ValueName(fields[1]);
    std::optional<DWORD> type = ParseType(fields[2]);
    std::optional<std::vector<BYTE>> data = ParseData(fields[3]);
    if (!name || !type || !data)
        return false;
    RegistryValue value{std::move(*name), *type, std::move(*data)};
    if (RegistryValue* existing = key.values.Find(value.name))
        *existing = std::move(value);
    else
        key.values.Add(std::make_unique<RegistryValue>(std::move(value)));
    return true;
}

}  // namespace

std::string SerializeRegistry(const RegistryKey& root)
{
    std::string out(kHeader);
    out += '\n';
    // Depth first without recursion: each frame is a key whose subkeys are
    // being written, and the length of the path text up to its parent.
    struct Frame {
        const RegistryKey* key;
        std::size_t nextSubkey;
        std::size_t parentPathLength;
    };
    std::string path;
    AppendKey(out, root, path);
    std::vector<Frame> frames{{&root, 0, 0}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        const std::vector<std::unique_ptr<RegistryKey>>& subkeys = frame.key->subkeys.InOrder();
        if (frame.nextSubkey == subkeys.size()) {
            path.resize(frame.parentPathLength);
            frames.pop_back();
            continue;
        }
        const RegistryKey& subkey = *subkeys[frame.nextSubkey++];
        const std::size_t parentPathLength = path.size();
        path += ' ';
        AppendEscaped(path, subkey.name);
        AppendKey(out, subkey, path);
        frames.push_back({&subkey, 0, parentPathLength});
    }
    out += kTrailer;
    out += '\n';
    return out;
}

std::optional<RegistryKey> ParseRegistry(std::string_view text)
{
    RegistryKey root;
    RegistryKey* current = nullptr;
    bool header = false;
    bool trailer = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos || trailer)
            return std::nullopt;  // cut short, or something after the end
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!header) {
            if (line != kHeader)
                return std::nullopt;
            header = true;
            continue;
        }
        if (line == kTrailer) {
            trailer = true;
            continue;
        }
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields[0] == "K") {
            current = KeyOfLine(root, fields);
            if (current == nullptr)
                return std::nullopt;
        } else if (fields[0] != "V" || current == nullptr || !AddValueOfLine(*current, fields)) {
            return std::nullopt;
        }
    }
    if (!trailer)
        return std::nullopt;
    return root;
}

}  // namespace qvplatform
