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
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include "HexDigits.h"
#include "RegistryStore.h"

namespace qvplatform {
namespace {

// Keeps a tree of named keys and values in one text file, read whole and replaced whole.
// RegistryStore::Read loads the tree under a shared lock, while Modify holds the exclusive lock
// from loading through the caller's change to the replacement, so that concurrent changes cannot
// overwrite each other. Loading parses the text and sorts the file into a FileState, which decides
// whether Modify may replace it and whether the old one is kept aside. The tree's lookups fold
// case, and the parser relies on them to merge repeated names.
constexpr std::string_view kHeader = "QVXREG 1";
constexpr std::string_view kTrailer = "END";
// A value really named "@" is written %0040, so the bare sign can only mean the default value.
constexpr std::string_view kDefaultValueName = "@";

// A space becomes %0020, so a name never holds the separator that SplitFields cuts at.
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

// Undoes AppendEscaped and refuses raw characters it would have escaped. An empty token gives an
// empty name, which ParseRegistry has to refuse itself.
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
        // The fourth digit sits at i + 4: "%0020" has size 5 and passes at i = 0, "%002" has size
        // 4 and is refused.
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

// There is at least one field even for an empty line, so fields[0] can be read unchecked. Two
// spaces in a row give an empty field, which the later checks refuse.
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
    // Ten digits hold the largest DWORD, 4294967295, and cannot overflow the 64-bit sum;
    // 4294967296 also has ten and is caught by the range check below.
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
    // The sign plus whole pairs of digits makes an odd length: "=" is empty data, "=0A" is the
    // single byte 10, "=0A1" is refused. It also keeps field[i + 1] in range below.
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

// Writes a key, then its values, then its subkeys, since a V line belongs to the nearest K line
// above it. path holds a space before each name, so the root is a bare "K" and a key "A B" under
// "Software" gives "K Software A%0020B".
void SerializeKey(std::string& out, const RegistryKey& key, std::string& path)
{
    out += 'K';
    out += path;
    out += '\n';
    for (const RegistryValue& value : key.values) {
        out += "V ";
        if (value.name.empty())
            out += kDefaultValueName;
        else
            AppendEscaped(out, value.name);
        out += ' ';
        out += std::to_string(value.type);
        out += " =";
        for (BYTE byte : value.data) {
            out += HexDigit(byte >> 4u);
            out += HexDigit(byte);
        }
        out += '\n';
    }
    for (const RegistryKey& subkey : key.subkeys) {
        const std::size_t mark = path.size();
        path += ' ';
        AppendEscaped(path, subkey.name);
        SerializeKey(out, subkey, path);
        // All levels share one path string, so each subkey's name is cut off again before its
        // sibling is written.
        path.resize(mark);
    }
}

// ---- The file and its lock ----------------------------------------------

class FileLock {
public:
    // Waits until the lock is granted; callers ask IsHeld whether that worked. The lock is on a
    // file of its own because ReplaceFile puts a new file under the registry's name, and a lock on
    // the old one would not hold back a process that opens the new one.
    FileLock(const std::string& lockFile, bool exclusive)
    {
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // flock needs no write access, so a reader that may not write or create the lock file can
        // still share an existing one.
        if (m_fd < 0 && !exclusive)
            m_fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            // A signal can interrupt the wait, which is then started again; other errors leave the
            // lock not held.
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }
    // A copy would close the same descriptor twice.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Unreadable: the file exists but cannot be opened, so it must not be
// replaced either.
enum class FileState { Missing, Valid, Damaged, Unreadable };

struct LoadedRegistry {
    FileState state = FileState::Missing;
    RegistryKey root;
};

LoadedRegistry Load(const std::string& file)
{
    LoadedRegistry loaded;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a file that is certainly absent counts as Missing, because Modify may create a new
        // one in that case.
        loaded.state = errno == ENOENT ? FileState::Missing : FileState::Unreadable;
        return loaded;
    }
    std::string text;
    char chunk[8192];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // got is 0 after the end of the file and negative after a failed read; the latter counts as
    // damaged without parsing the part that was read.
    std::optional<RegistryKey> root = got < 0 ? std::nullopt : ParseRegistry(text);
    if (root) {
        loaded.state = FileState::Valid;
        loaded.root = std::move(*root);
    } else {
        loaded.state = FileState::Damaged;
    }
    return loaded;
}

// write may take only part of the text, so the rest is offered again until none is left.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t done = ::write(fd, text.data(), text.size());
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives the current folder.
std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

// Writes a new file beside the old one and renames it over, so that the
// store is never seen half-written. A damaged file is kept aside.
bool ReplaceFile(const std::string& file, std::string_view text, bool keepOldAside)
{
    // The same folder means the same file system, which rename needs. mkostemp writes the chosen
    // name over the X's in place.
    std::string temporary = file + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // owner-only
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename, or a crash could leave the file's name on
    // incomplete contents.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (keepOldAside)
        ::rename(file.c_str(), (file + ".damaged").c_str());
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. Failure here is ignored,
    // since the new file is already in place.
    const int folder = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

// Compares with full case folding, so "ß" equals "ss". An ICU error counts as not equal.
bool RegistryNamesEqual(std::u16string_view a, std::u16string_view b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();  // ICU refuses a null text, as an empty view may hold
    UErrorCode status = U_ZERO_ERROR;
    return u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()),
                            U_FOLD_CASE_DEFAULT, &status) == 0 &&
           U_SUCCESS(status);
}

// Returns the first match. The pointer goes into the subkeys vector, so adding or removing a
// subkey of this key can invalidate it.
RegistryKey* RegistryKey::FindSubkey(std::u16string_view subkeyName)
{
    for (RegistryKey& subkey : subkeys)
        if (RegistryNamesEqual(subkey.name, subkeyName))
            return &subkey;
    return nullptr;
}

RegistryValue* RegistryKey::FindValue(std::u16string_view valueName)
{
    for (RegistryValue& value : values)
        if (RegistryNamesEqual(value.name, valueName))
            return &value;
    return nullptr;
}

// An empty path gives this key itself.
RegistryKey* RegistryKey::Find(const RegistryPath& path)
{
    RegistryKey* key = this;
    for (const std::u16string& part : path) {
        key = key->FindSubkey(part);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

// An empty tree gives the three lines "QVXREG 1", "K" and "END". The last one lets ParseRegistry
// notice a file that was cut short.
std::string SerializeRegistry(const RegistryKey& root)
{
    std::string out(kHeader);
    out += '\n';
    std::string path;
    SerializeKey(out, root, path);
    out += kTrailer;
    out += '\n';
    return out;
}

std::optional<RegistryKey> ParseRegistry(std::string_view text)
{
    RegistryKey root;
    // Null until the first K line, so a V line before it is refused.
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
            // Each K line walks from the root and adds the keys it does not find, so "K A B" works
            // without an earlier "K A".
            current = &root;
            for (std::size_t i = 1; i < fields.size(); ++i) {
                std::optional<std::u16string> name = Unescape(fields[i]);
                if (!name || name->empty())
                    return std::nullopt;
                RegistryKey* subkey = current->FindSubkey(*name);
                if (subkey == nullptr) {
                    // Growing this vector moves only the children of current, not current itself;
                    // subkey is fetched again afterwards.
                    current->subkeys.push_back(RegistryKey{std::move(*name), {}, {}});
                    subkey = &current->subkeys.back();
                }
                current = subkey;
            }
        } else if (fields[0] == "V" && fields.size() == 4 && current != nullptr) {
            std::optional<std::u16string> name =
                fields[1] == kDefaultValueName ? std::u16string() : Unescape(fields[1]);
            std::optional<DWORD> type = ParseType(fields[2]);
            std::optional<std::vector<BYTE>> data = ParseData(fields[3]);
            // An empty name is valid only when written "@"; an empty field is refused.
            if (!name || (name->empty() && fields[1] != kDefaultValueName) || !type || !data)
                return std::nullopt;
            // A repeated name, even in other case, replaces the earlier value at its place, so the
            // last line wins.
            if (RegistryValue* existing = current->FindValue(*name))
                *existing = RegistryValue{std::move(*name), *type, std::move(*data)};
            else
                current->values.push_back(RegistryValue{std::move(*name), *type, std::move(*data)});
        } else {
            return std::nullopt;
        }
    }
    // Empty text also ends here.
    if (!trailer)
        return std::nullopt;
    return root;
}

// The state is not passed on: whatever is not Valid gives an empty root.
RegistryKey RegistryStore::Read() const
{
    FileLock lock(m_file + ".lock", false);
    LoadedRegistry loaded = Load(m_file);
    return std::move(loaded.root);
}

// change runs with the lock held, so it must not call Read or Modify on the same file: flock
// treats a second open of the lock file as a rival, and the call would wait forever.
LSTATUS RegistryStore::Modify(const Change& change) const
{
    // The lock file lies in the same folder, which must exist before it can be created.
    if (!MakeFolders(FolderOf(m_file)))
        return ERROR_ACCESS_DENIED;
    FileLock lock(m_file + ".lock", true);
    if (!lock.IsHeld())
        return ERROR_ACCESS_DENIED;
    LoadedRegistry loaded = Load(m_file);
    if (loaded.state == FileState::Unreadable)
        return ERROR_ACCESS_DENIED;
    bool changed = false;
    const LSTATUS status = change(loaded.root, changed);
    // On failure, or with changed left false, edits to the loaded tree are dropped and the file
    // stays untouched.
    if (status != ERROR_SUCCESS || !changed)
        return status;
    // After damage, change started from an empty tree, so the old file is kept aside for its
    // contents.
    if (!ReplaceFile(m_file, SerializeRegistry(loaded.root), loaded.state == FileState::Damaged))
        return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
}

}  // namespace qvplatform
