// The file-backed HKEY_CLASSES_ROOT: persistence across processes, names
// without regard to case, the rules of delete and query, faults and damage,
// the file's exact text, large files, the registry's limits, and a store
// that is not a regular file.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "qvplatform/faults.h"

using namespace platform_test;

namespace {

// Exercises the Reg* calls against a text file in a scratch folder, and checks the outcome both
// through the calls and in the file's bytes. SetUp names the file in QVX_REGISTRY_FILE and has the
// layer read that setting, which child processes made by fork inherit. The read and create helpers
// open and close a handle of their own, so a test need not hold one. Tests of the file format go
// round the calls: WriteStore writes lines directly, and ExpectDamaged then checks that a refused
// file shows no key and survives beside its replacement.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder that does not exist yet: the first write makes it.
        m_file = m_folder.File("store/registry.txt");
        m_settings.Set("QVX_REGISTRY_FILE", m_file).Apply();
    }
    // Runs after a failed assertion too, so a fault armed by a test that ended early does not
    // reach the next one.
    void TearDown() override { PlatformClearFaults(); }

    static LSTATUS SetString(HKEY key, const char16_t* name, const std::u16string& text)
    {
        // The size is in bytes and includes the terminator: abcd gives (4 + 1) * 2 = 10. A null
        // name means the key's default value.
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    }

    // Creates the key (with its parents) and sets its default value.
    static LSTATUS CreateWithDefault(const char16_t* path, const std::u16string& text)
    {
        HKEY key = nullptr;
        const LSTATUS status =
            RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        if (status != ERROR_SUCCESS)
            return status;
        const LSTATUS set = SetString(key, nullptr, text);
        RegCloseKey(key);
        return set;
    }

    // The default (or named) string value of a key, read through a new handle.
    static std::optional<std::u16string> ReadString(const char16_t* path, const char16_t* name = nullptr)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        // Zeroed, so that data stored without a terminator still ends as text. A value too long
        // for the 512 units makes the query fail, and the result is then nothing, as for a missing
        // key, a missing value or a type other than REG_SZ.
        char16_t buffer[512] = {};
        DWORD size = sizeof buffer;
        DWORD type = REG_NONE;
        const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS || type != REG_SZ)
            return std::nullopt;
        return std::u16string(buffer);
    }

    static bool KeyExists(const char16_t* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // Runs body in a child process and returns its exit code.
    template <typename Body>
    static int InChildProcess(Body body)
    {
        // _exit ends the child inside this call: it does not go on with the rest of the tests, and
        // it skips the exit handlers and stdio buffers copied from the parent.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(body());
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal gives -1, which no exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A store file of the given lines between the header and the trailer.
    void WriteStore(const std::string& lines) const
    {
        ::mkdir(m_folder.File("store").c_str(), 0700);
        WriteWholeFile(m_file, "QVXREG 1\n" + lines + "END\n");
    }

    // Whether the file reads as damaged: nothing in it is seen, and the next
    // write keeps it aside unchanged.
    void ExpectDamaged(const char16_t* keyInFile) const
    {
        // Read before the write below, as that write replaces the file. Afterwards the store holds
        // the key Fresh instead of the given lines, so a further case needs its own WriteStore.
        const std::optional<std::string> bytes = ReadWholeFile(m_file);
        ASSERT_TRUE(bytes);
        EXPECT_FALSE(KeyExists(keyInFile));
        ASSERT_EQ(CreateWithDefault(u"Fresh", u"new"), ERROR_SUCCESS);
        EXPECT_EQ(ReadWholeFile(m_file + ".damaged"), bytes);
        ::unlink((m_file + ".damaged").c_str());
    }

    // Joins depth copies of name with backslashes: d and 3 give d\d\d, and depth 0 gives an empty
    // path.
    static std::u16string RepeatedPath(const std::u16string& name, std::size_t depth)
    {
        std::u16string path;
        for (std::size_t i = 0; i < depth; ++i)
            path += (i == 0 ? u"" : u"\\") + name;
        return path;
    }

    // Members are destroyed in reverse order: the settings go back, and the layer reads them anew,
    // before the folder object goes.
    ScratchFolder m_folder;
    ScopedSettings m_settings;
    std::string m_file;
};

TEST_F(RegistryTest, ValuesWrittenByOneProcessAreReadByAnother)
{
    // The child makes the first write, so the folder, the file and the parent keys are created
    // there, and this process can learn of them only from the store.
    const int written = InChildProcess([] {
        return CreateWithDefault(u"clsid\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\\InprocServer32",
                                 u"/opt/qv/libqvxerces.so") == ERROR_SUCCESS
                   ? 0
                   : 1;
    });
    ASSERT_EQ(written, 0);

    EXPECT_EQ(ReadString(u"clsid\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\\InprocServer32"),
              std::u16string(u"/opt/qv/libqvxerces.so"));
    // This key was not created by a call of its own, just as a parent of InprocServer32, and yet
    // it counts as existing.
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"clsid\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"QVXMLDOM.QVXMLDOMDocument", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);

    EXPECT_EQ(FileMode(m_file), 0600);
    EXPECT_EQ(FileMode(m_folder.File("store")), 0700);
}

TEST_F(RegistryTest, ConcurrentWritersInTwoProcessesLoseNothing)
{
    constexpr int kValuesPerWriter = 40;
    // Builds a writer whose value names start with tag: a0 to a39 and b0 to b39 do not overlap, so
    // a missing name means that one process wrote over the other's change. The return value
    // becomes the child's exit code, 1 for a failed create and 2 for a failed set.
    auto writer = [](char16_t tag) {
        return [tag] {
            HKEY key = nullptr;
            if (RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Shared", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
                ERROR_SUCCESS)
                return 1;
            for (int i = 0; i < kValuesPerWriter; ++i) {
                const std::u16string name = std::u16string(1, tag) + Widen(std::to_string(i));
                if (SetString(key, name.c_str(), name) != ERROR_SUCCESS)
                    return 2;
            }
            RegCloseKey(key);
            return 0;
        };
    };
    // Forked by hand because InChildProcess waits for its child, and this one must run while the
    // second does.
    const pid_t first = ::fork();
    if (first == 0)
        ::_exit(writer(u'a')());
    const int second = InChildProcess(writer(u'b'));
    int firstStatus = 0;
    ::waitpid(first, &firstStatus, 0);
    ASSERT_EQ(second, 0);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);

    for (char16_t tag : {u'a', u'b'})
        for (int i = 0; i < kValuesPerWriter; ++i) {
            const std::u16string name = std::u16string(1, tag) + Widen(std::to_string(i));
            EXPECT_EQ(ReadString(u"Shared", name.c_str()), name) << Narrow(name);
        }
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirOwn)
{
    ASSERT_EQ(CreateWithDefault(u"MIME\\Database\\Codepage\\932", u""), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"mime\\DATABASE\\codepage\\932", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, u"BodyCharset", u"shift_jis"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, u"BODYCHARSET", u"Shift_JIS"), ERROR_SUCCESS);  // the same value
    RegCloseKey(key);

    EXPECT_EQ(ReadString(u"Mime\\Database\\CodePage\\932", u"bodycharset"), std::u16string(u"Shift_JIS"));
    // The spelling of the first creation stays in the file, and the absence of mime shows that
    // opening in another case did not add a second key.
    const std::string stored = ReadWholeFile(m_file).value_or("");
    EXPECT_NE(stored.find("MIME Database Codepage 932"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("mime"), std::string::npos) << stored;
}

TEST_F(RegistryTest, UnusualNamesAndDataRoundTrip)
{
    // Some of these characters have a meaning in the file: a space separates names, % starts an
    // escape and @ stands for the default value.
    const std::u16string keyName = u"with space%and@sign \u00E9\u65E5";
    const std::u16string valueName = u"back\\slash @ 100%";
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // Includes a zero, a line feed, a space and a percent sign, which could upset a line of text
    // if stored raw.
    const BYTE binary[] = {0x00, 0xFF, 0x0A, 0x20, 0x25};
    ASSERT_EQ(RegSetValueExW(key, valueName.c_str(), 0, 3, binary, sizeof binary), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"empty", 0, REG_NONE, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE buffer[16] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(key, valueName.c_str(), nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, 3u);
    ASSERT_EQ(size, sizeof binary);
    EXPECT_EQ(std::memcmp(buffer, binary, sizeof binary), 0);
    // The call overwrites size with the size of the data, so the capacity must be set again before
    // the next query.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key, u"EMPTY", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(type, REG_NONE);
    RegCloseKey(key);
}

TEST_F(RegistryTest, QueryReportsSizesAndMissingValues)
{
    ASSERT_EQ(CreateWithDefault(u"Sizes", u"abcd"), ERROR_SUCCESS);  // 10 bytes with the terminator
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Sizes", 0, KEY_READ, &key), ERROR_SUCCESS);

    DWORD size = 0;
    DWORD type = 0;
    // A null buffer asks for the size and type alone. The empty name means the default value, as
    // null does below.
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(type, REG_SZ);

    BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size = sizeof small;
    // A short buffer fails, but size still reports the 10 bytes needed, not the 4 that were
    // offered.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);

    BYTE exact[10] = {};
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(exact[0], 'a');

    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExW(key, u"WebCharset", nullptr, nullptr, exact, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);

    // A marker that is not null, so that the check below proves that the failed open cleared it.
    HKEY missing = reinterpret_cast<HKEY>(0x1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Sizes\\Nothing", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(RegistryTest, HandlesAllowOnlyTheAccessTheyAskedFor)
{
    ASSERT_EQ(CreateWithDefault(u"Access", u"x"), ERROR_SUCCESS);
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Access", 0, KEY_READ, &reader), ERROR_SUCCESS);
    // Refused although this process has just written the key: what counts is the access that this
    // handle asked for.
    EXPECT_EQ(SetString(reader, nullptr, u"changed"), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(reader, u"Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(reader);

    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Access", 0, KEY_WRITE, &writer), ERROR_SUCCESS);
    DWORD size = 0;
    // KEY_WRITE does not include the right to read, not even to ask for the size.
    EXPECT_EQ(RegQueryValueExW(writer, nullptr, nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    RegCloseKey(writer);
    EXPECT_EQ(ReadString(u"Access"), std::u16string(u"x"));
}

TEST_F(RegistryTest, HandlesCloseOnceAndNoticeADeletedKey)
{
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);

    ASSERT_EQ(CreateWithDefault(u"Doomed", u"x"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Doomed", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"doomed"), ERROR_SUCCESS);
    // The handle has outlived its key, which was deleted through the root. It refuses further sets
    // but must still be closed, once.
    EXPECT_EQ(SetString(key, nullptr, u"again"), ERROR_KEY_DELETED);
    EXPECT_FALSE(KeyExists(u"Doomed"));  // the set did not bring it back
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DeleteRefusesKeysWithSubkeys)
{
    ASSERT_EQ(CreateWithDefault(u"CLSID\\{GUID}\\InprocServer32", u"path"), ERROR_SUCCESS);
    ASSERT_EQ(CreateWithDefault(u"CLSID\\{GUID}\\ProgId", u"QVXMLDOM.QVXMLDOMDocument"), ERROR_SUCCESS);

    // Subkeys block the delete, so a tree has to be taken down from its leaves: both children go
    // before {GUID} can.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"clsid\\{guid}"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(KeyExists(u"CLSID\\{GUID}\\ProgId"));

    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{GUID}\\InprocServer32"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{GUID}\\ProgId"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{GUID}"), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(u"CLSID\\{GUID}"));
    // A delete removes the last name in the path; the parent stays, even when it has no subkeys
    // left.
    EXPECT_TRUE(KeyExists(u"CLSID"));
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{GUID}"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u""), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, BadKeyPathsAreRefused)
{
    HKEY key = nullptr;
    for (const char16_t* path : {u"\\Leading", u"Double\\\\Separator", static_cast<const char16_t*>(nullptr)})
        EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_INVALID_PARAMETER);
    // The paths are refused before anything is written, so not even the file has been created.
    EXPECT_FALSE(FileExists(m_file));
}

TEST_F(RegistryTest, InjectedWriteFaultsChangeNothing)
{
    ASSERT_EQ(CreateWithDefault(u"Kept\\Child", u"before"), ERROR_SUCCESS);
    const std::optional<std::string> before = ReadWholeFile(m_file);
    ASSERT_TRUE(before);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Kept\\Child", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // A count of 0 makes the next write fail, and the fault stays armed: create, set and delete
    // below all fail without arming it again.
    PlatformInjectFault(PlatformFault::RegistryWrite, 0);
    HKEY created = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"New", 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr),
              ERROR_WRITE_FAULT);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(SetString(key, nullptr, u"after"), ERROR_WRITE_FAULT);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Kept\\Child"), ERROR_WRITE_FAULT);
    EXPECT_EQ(ReadString(u"Kept\\Child"), std::u16string(u"before"));  // reads still work
    EXPECT_EQ(ReadWholeFile(m_file), before);

    // One more write may succeed, the next fails.
    PlatformInjectFault(PlatformFault::RegistryWrite, 1);
    EXPECT_EQ(SetString(key, nullptr, u"after"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, nullptr, u"later"), ERROR_WRITE_FAULT);
    PlatformClearFaults();
    EXPECT_EQ(ReadString(u"Kept\\Child"), std::u16string(u"after"));
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedFilesReadAsEmptyAndAreKeptAsideOnWrite)
{
    // 6100 is the letter a as UTF-16LE bytes in hex, without a terminator, and the type 1 is read
    // back as REG_SZ.
    const std::string valid = "QVXREG 1\nK\nK Key\nV @ 1 =6100\nEND\n";
    // Each text departs from the valid form above. The second has 17 characters and three zero
    // bytes, hence the explicit length of 20. The type 99999999999 does not fit in 32 bits. An
    // escape takes four hex digits, as in %0020, so %00 is cut short.
    const std::vector<std::string> damaged = {
        "not a registry at all",
        std::string("QVXREG 1\nK\nK Key\n\0\0\0", 20),
        "QVXREG 1\nK\nK Key\nV @ 1 =6100\n",       // cut short: no end
        "QVXREG 1\nK\nK Key\nV @ 1 =61G0\nEND\n",  // bad hex
        "QVXREG 1\nK\nK Key\nV @ 1 =610\nEND\n",   // odd hex
        "QVXREG 1\nK\nK Key\nV @ 99999999999 =\nEND\n",
        "QVXREG 1\nK\nK Key%00\nEND\n",        // cut escape
        "QVXREG 1\nV @ 1 =\nEND\n",            // a value before any key
        "QVXREG 1\nK\nK Key\nEND\nK Other\n",  // something after the end
        "QVXREG 1\nK\nK  Key\nEND\n",          // an empty name
        "",
    };
    ASSERT_EQ(::mkdir(m_folder.File("store").c_str(), 0700), 0);
    WriteWholeFile(m_file, valid);
    ASSERT_EQ(ReadString(u"Key"), std::u16string(u"a"));  // the format the damaged cases break

    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        WriteWholeFile(m_file, bytes);
        EXPECT_FALSE(KeyExists(u"Key"));
        ASSERT_EQ(CreateWithDefault(u"Fresh", u"new"), ERROR_SUCCESS);
        EXPECT_EQ(ReadString(u"Fresh"), std::u16string(u"new"));
        if (!bytes.empty()) {
            EXPECT_EQ(ReadWholeFile(m_file + ".damaged"), bytes);
        }
        ::unlink((m_file + ".damaged").c_str());
    }
}

TEST_F(RegistryTest, ChangesKeepTheRestOfTheFileByteForByte)
{
    // Holds what a rewrite could disturb: names with escapes, binary data, and text stored without
    // a terminator.
    const std::string before =
        "K\n"
        "V @ 1 =7200\n"
        "K CLSID\n"
        "K CLSID {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\n"
        "V @ 1 =510056000000\n"
        "V ThreadingModel 1 =4100\n"
        "K CLSID {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0} InprocServer32\n"
        "V @ 1 =2F00\n"
        "K with%0020space%0025%0040%0020%00E9%65E5\n"
        "V back\\slash 3 =00FF0A\n"
        "K mime\n";
    WriteStore(before);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CLASSES_ROOT, u"clsid\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", 0, KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    // Goes after the key's last value and before the next K line. An empty text still stores its
    // terminator, hence =0000.
    ASSERT_EQ(SetString(key, u"Added", u""), ERROR_SUCCESS);
    RegCloseKey(key);
    // MIME finds the key stored as mime, whose spelling stays; Zeta becomes a new line below it.
    ASSERT_EQ(CreateWithDefault(u"MIME\\Zeta", u""), ERROR_SUCCESS);

    const std::string after =
        "K\n"
        "V @ 1 =7200\n"
        "K CLSID\n"
        "K CLSID {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\n"
        "V @ 1 =510056000000\n"
        "V ThreadingModel 1 =4100\n"
        "V Added 1 =0000\n"
        "K CLSID {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0} InprocServer32\n"
        "V @ 1 =2F00\n"
        "K with%0020space%0025%0040%0020%00E9%65E5\n"
        "V back\\slash 3 =00FF0A\n"
        "K mime\n"
        "K mime Zeta\n"
        "V @ 1 =0000\n";
    EXPECT_EQ(ReadWholeFile(m_file), "QVXREG 1\n" + after + "END\n");
}

TEST_F(RegistryTest, WideFilesReadAndWriteWhole)
{
    // Enough siblings and values that a search from the front for each name
    // would take minutes.
    constexpr int kCount = 100000;
    std::string lines = "K\n";
    for (int i = 0; i < kCount; ++i)
        lines += "K Key" + std::to_string(i) + "\n";
    lines += "K Values\n";
    for (int i = 0; i < kCount; ++i)
        lines += "V Value" + std::to_string(i) + " 1 =7800\n";
    WriteStore(lines);

    EXPECT_TRUE(KeyExists(u"key99999"));
    EXPECT_EQ(ReadString(u"Values", u"VALUE99999"), std::u16string(u"x"));
    ASSERT_EQ(CreateWithDefault(u"Values", u"y"), ERROR_SUCCESS);
    // Values is the last key in the file, so its new default value is the last line before END. It
    // is stored with its terminator, 7900 and 0000, while the 7800 lines keep the form they were
    // given.
    EXPECT_EQ(ReadWholeFile(m_file), "QVXREG 1\n" + lines + "V @ 1 =79000000\nEND\n");
}

TEST_F(RegistryTest, DeeplyNestedFilesAreDamagedNotFollowed)
{
    // One key of 500000 levels in a single line, far past the 512 levels that a file may hold.
    std::string line = "K";
    for (int i = 0; i < 500000; ++i)
        line += " a";
    WriteStore(line + "\n");
    ExpectDamaged(u"a");
}

TEST_F(RegistryTest, FilesBeyondTheRegistryLimitsAreDamaged)
{
    struct Case {
        const char* what;
        std::string lines;
        std::u16string keyPath;  // the key that the file holds when it is whole
        std::u16string valueName;
        bool whole;
    };
    const std::string name255(255, 'n');
    const std::string name256(256, 'n');
    // Writes a line for each ancestor as well: depth 2 gives K, K d and K d d.
    auto nested = [](std::size_t depth) {
        std::string lines = "K\n";
        std::string path = "K";
        for (std::size_t i = 0; i < depth; ++i) {
            path += " d";
            lines += path + "\n";
        }
        return lines;
    };
    // Cases on both sides of each limit: 255 characters for a key name, 512 levels, and 16383
    // characters for a value name. The escaped name decodes to 256 characters: 255 letters and
    // %0041, which is A.
    const std::vector<Case> cases = {
        {"key name of 255", "K " + name255 + "\n", Widen(name255), u"", true},
        {"key name of 256", "K " + name256 + "\n", Widen(name256), u"", false},
        {"escaped key name of 256", "K " + name255 + "%0041\n", Widen(name255) + u"A", u"", false},
        {"512 levels", nested(512), RepeatedPath(u"d", 512), u"", true},
        {"513 levels", nested(513), RepeatedPath(u"d", 513), u"", false},
        {"value name of 16383", "K v\nV " + std::string(16383, 'v') + " 1 =\n", u"v", Widen(std::string(16383, 'v')),
         true},
        {"value name of 16384", "K v\nV " + std::string(16384, 'v') + " 1 =\n", u"v", Widen(std::string(16384, 'v')),
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        WriteStore(each.lines);
        if (each.whole) {
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, each.keyPath.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
            DWORD size = 0;
            // An empty valueName marks a case about the key alone, where the successful open is
            // the proof.
            if (!each.valueName.empty()) {
                EXPECT_EQ(RegQueryValueExW(key, each.valueName.c_str(), nullptr, nullptr, nullptr, &size),
                          ERROR_SUCCESS);
            }
            RegCloseKey(key);
        } else {
            // A path of 513 levels could be refused for its own depth, which would prove nothing
            // about the file, so the check asks for the top key. Without a backslash, find gives
            // npos and the whole name is used.
            const std::u16string top = each.keyPath.substr(0, each.keyPath.find(u'\\'));
            ExpectDamaged(top.c_str());
        }
    }
}

TEST_F(RegistryTest, CallsRefuseWhatTheFileCouldNotHold)
{
    HKEY key = nullptr;
    const std::u16string deepest = RepeatedPath(u"d", 512);
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CLASSES_ROOT, deepest.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    HKEY deeper = reinterpret_cast<HKEY>(0x1);
    // Depth counts from the root, not from the handle: the handle stands at level 512, so one more
    // name would be level 513.
    EXPECT_EQ(RegCreateKeyExW(key, u"e", 0, nullptr, 0, KEY_WRITE, nullptr, &deeper, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deeper, nullptr);
    EXPECT_EQ(SetString(key, std::u16string(16383, u'v').c_str(), u"fits"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, std::u16string(16384, u'v').c_str(), u"too long"), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);

    const std::u16string tooDeep = RepeatedPath(u"t", 513);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, tooDeep.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // No part of the refused path was created, not even its first key.
    EXPECT_FALSE(KeyExists(u"t"));
    EXPECT_TRUE(KeyExists(deepest.c_str()));  // the file that holds it still reads whole
    EXPECT_FALSE(FileExists(m_file + ".damaged"));
}

TEST_F(RegistryTest, AStoreThatIsNotARegularFileIsNeitherFollowedNorReplaced)
{
    ASSERT_EQ(::mkdir(m_folder.File("store").c_str(), 0700), 0);
    // make puts the item where the store file should be, and isIntact tests its type afterwards.
    // Lambdas without captures convert to these plain function pointers.
    struct Target {
        const char* what;
        int (*make)(const char* path);
        bool (*isIntact)(mode_t mode);
    };
    const std::vector<Target> targets = {
        {"a FIFO", [](const char* path) { return ::mkfifo(path, 0600); }, [](mode_t mode) { return S_ISFIFO(mode); }},
        {"a folder", [](const char* path) { return ::mkdir(path, 0700); }, [](mode_t mode) { return S_ISDIR(mode); }},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.what);
        ASSERT_EQ(target.make(m_file.c_str()), 0);
        // Opening a FIFO can block until its other end is opened, so both the read and the write
        // run under the guard.
        EXPECT_TRUE(ResultWithoutBlocking(m_file, [] { return !KeyExists(u"Key"); }));
        EXPECT_TRUE(
            ResultWithoutBlocking(m_file, [] { return CreateWithDefault(u"Key", u"x") == ERROR_ACCESS_DENIED; }));
        struct stat info {};
        ASSERT_EQ(::lstat(m_file.c_str(), &info), 0);
        EXPECT_TRUE(target.isIntact(info.st_mode));
        EXPECT_FALSE(FileExists(m_file + ".damaged"));
        ::remove(m_file.c_str());
    }
}

}  // namespace
