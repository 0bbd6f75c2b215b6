// Directories, temporary file names, CreateFileW, the HFILE calls, the
// runtime library's file functions, files read by wide names, files replaced
// whole, and opens of what is not a regular file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "qvplatform/faults.h"
#include "qvplatform/filestream.h"
#include "qvplatform/readfiles.h"

using namespace platform_test;

namespace {

// Drives the layer's Windows-style file calls inside a scratch folder, then looks at the disk
// itself for names, content and permission bits. The tests go from temporary names and folder
// settings through handles, HFILEs and streams to opens that must be refused. Those refusals run
// from one table, so every listed way of opening meets the same targets. A derived fixture at the
// end replaces files whole: begin, write, close, then commit or abandon. Faults armed by a test
// last until they are cleared, at the latest in TearDown.
class FileTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so an armed fault cannot reach the next
    // test.
    void TearDown() override { PlatformClearFaults(); }

    std::u16string WideFile(const std::string& name) const { return Widen(m_folder.File(name)); }

    // The test library builds a new fixture for each test, so no test sees the files of another.
    ScratchFolder m_folder;
};

TEST_F(FileTest, TemporaryFilesAreNewEmptyAndOwnerOnly)
{
    std::set<std::u16string> names;
    for (int i = 0; i < 20; ++i) {
        WCHAR name[MAX_PATH] = {};
        // Number 0 asks the function to choose a number and create the file. The number it returns
        // is the one in the name.
        const UINT number = GetTempFileNameW(m_folder.WidePath().c_str(), u"TMPLONG", 0, name);
        ASSERT_NE(number, 0u);
        const std::string narrow = Narrow(name);
        char expected[16];
        // With number 0x2A, for example, this gives "/TMP002A.TMP": at least four upper-case
        // digits, padded with zeros.
        std::snprintf(expected, sizeof expected, "/TMP%04X.TMP", number);  // the prefix cut to three
        EXPECT_EQ(narrow, m_folder.Path() + expected);
        EXPECT_EQ(FileMode(narrow), 0600);
        EXPECT_EQ(ReadWholeFile(narrow), std::string());
        // The set drops duplicates, so 20 names at the end mean that no call returned an earlier
        // one.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20u);  // never an existing file
}

TEST_F(FileTest, TemporaryFileNamesTakeEitherSeparator)
{
    const std::u16string windowsStyle = m_folder.WidePath() + u"\\";
    WCHAR name[MAX_PATH] = {};
    ASSERT_NE(GetTempFileNameW(windowsStyle.c_str(), u"Q", 0, name), 0u);
    // The backslash given with the folder comes back as a slash, so the result can be used
    // directly as a path on this system.
    EXPECT_EQ(std::u16string(name).find(u'\\'), std::u16string::npos);
    EXPECT_TRUE(FileExists(Narrow(name)));

    // With a number of the caller's, the name is made but no file.
    ASSERT_EQ(GetTempFileNameW(m_folder.WidePath().c_str(), u"ABC", 0x12AB, name), 0x12ABu);
    EXPECT_EQ(std::u16string(name), m_folder.WidePath() + u"/ABC12AB.TMP");
    EXPECT_FALSE(FileExists(Narrow(name)));
}

TEST_F(FileTest, TemporaryFileNamesFailWithoutAFolderOrUnderAFault)
{
    WCHAR name[MAX_PATH] = {u'#'};
    EXPECT_EQ(GetTempFileNameW(WideFile("missing").c_str(), u"TMP", 0, name), 0u);
    // The failed call must not have made the missing folder on the way.
    EXPECT_FALSE(FileExists(m_folder.File("missing")));
    EXPECT_EQ(GetTempFileNameW(nullptr, u"TMP", 0, name), 0u);
    // A prefix with a separator would let the name climb out of the given folder.
    EXPECT_EQ(GetTempFileNameW(m_folder.WidePath().c_str(), u"../", 0, name), 0u);
    // 300 characters are more than the MAX_PATH buffer of the result can hold.
    const std::u16string tooLong = m_folder.WidePath() + u"/" + std::u16string(300, u'x');
    EXPECT_EQ(GetTempFileNameW(tooLong.c_str(), u"TMP", 0, name), 0u);

    // A count of 0 lets no open succeed, so this fails with a folder and prefix that worked above.
    PlatformInjectFault(PlatformFault::FileOpen, 0);
    EXPECT_EQ(GetTempFileNameW(m_folder.WidePath().c_str(), u"TMP", 0, name), 0u);
}

TEST_F(FileTest, WindowsAndTemporaryDirectoriesFollowTheSettings)
{
    ScopedSettings settings;
    // The slash added to the folder name must be gone from the result, since the expected path has
    // none.
    settings.Set("QVX_WINDOWS_DIR", m_folder.File("win") + "/").Set("TMPDIR", m_folder.Path()).Apply();
    const std::u16string expected = WideFile("win");
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
    // With enough room the result is the length without the terminator; with too little it is the
    // size needed, terminator included. A path of 20 characters gives 20, but 21 when the buffer
    // has room for only 20.
    EXPECT_EQ(GetWindowsDirectoryW(buffer, static_cast<UINT>(expected.size())), expected.size() + 1);
    EXPECT_FALSE(FileExists(m_folder.File("win")));  // a folder named by the setting is used as it is

    // The temporary path ends in a separator, hence one more than the folder's length. The call
    // below with room for 3 counts the terminator as well: a folder of 7 characters gives 8 here
    // and 9 there.
    EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), m_folder.WidePath().size() + 1);
    EXPECT_EQ(std::u16string(buffer), m_folder.WidePath() + u"/");
    EXPECT_EQ(GetTempPathW(3, buffer), m_folder.WidePath().size() + 2);
}

TEST_F(FileTest, DefaultsLiveInTheDataFolderUnderHome)
{
    ScopedSettings settings;
    // HOME points into the scratch folder and the other variables are removed, so the defaults
    // apply and the tester's own data folder stays untouched.
    settings.Set("HOME", m_folder.Path())
        .Unset("XDG_DATA_HOME")
        .Unset("QVX_WINDOWS_DIR")
        .Unset("QVX_REGISTRY_FILE")
        .Apply();
    const std::string data = m_folder.File(".local/share/qvxerces");
    WCHAR buffer[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(buffer, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(buffer), Widen(data + "/windows"));
    // Asking for the default directory also made it, with its temp folder, open to the owner only.
    // A folder named by the setting is not made.
    EXPECT_EQ(FileMode(data + "/windows/temp"), 0700);

    // So the temporary file of a save finds its folder there.
    const std::u16string temp = std::u16string(buffer) + u"\\temp";
    WCHAR name[MAX_PATH];
    EXPECT_NE(GetTempFileNameW(temp.c_str(), u"TMP", 0, name), 0u);

    // Creating a key makes the layer store its registry, which shows where the default file lies.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Probe", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(FileExists(data + "/registry.txt"));

    // XDG_DATA_HOME goes before HOME, and the layer adds its own folder name below it.
    settings.Set("XDG_DATA_HOME", m_folder.File("xdg")).Apply();
    ASSERT_GT(GetWindowsDirectoryW(buffer, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(buffer), WideFile("xdg/qvxerces/windows"));
}

TEST_F(FileTest, CreateFileFollowsItsDisposition)
{
    const std::u16string name = WideFile("created.bin");
    const std::string path = m_folder.File("created.bin");
    // Access and sharing stay the same throughout, so any difference between the calls comes from
    // the disposition or from what is on disk.
    auto open = [&name](DWORD disposition) {
        return CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    };

    // No file exists yet, so the two dispositions that need one must fail.
    EXPECT_EQ(open(OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    HANDLE handle = open(OPEN_ALWAYS);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(handle));
    // The second close must report failure: the handle is no longer open.
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_TRUE(FileExists(path));

    WriteWholeFile(path, "content");
    // The file exists from here on: CREATE_NEW refuses it, OPEN_ALWAYS keeps its content, and
    // TRUNCATE_EXISTING empties it.
    EXPECT_EQ(open(CREATE_NEW), INVALID_HANDLE_VALUE);
    handle = open(OPEN_ALWAYS);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    EXPECT_EQ(ReadWholeFile(path), std::string("content"));
    handle = open(TRUNCATE_EXISTING);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    EXPECT_EQ(ReadWholeFile(path), std::string());

    // The step before left the file empty; without new content CREATE_ALWAYS would pass even if it
    // emptied nothing.
    WriteWholeFile(path, "content");
    handle = open(CREATE_ALWAYS);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    EXPECT_EQ(ReadWholeFile(path), std::string());

    EXPECT_EQ(CreateFileW(m_folder.WidePath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);  // a folder is no file
    EXPECT_EQ(CreateFileW(WideFile("nofolder/x").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // 99 is none of the dispositions, and it is refused although the file exists.
    EXPECT_EQ(open(99), INVALID_HANDLE_VALUE);
    PlatformInjectFault(PlatformFault::FileOpen, 0);
    EXPECT_EQ(open(OPEN_ALWAYS), INVALID_HANDLE_VALUE);
}

TEST_F(FileTest, HfileCallsRoundTrip)
{
    // Fixes the permission bits expected below: 0666 without the bits of 022 is 0644. The mask
    // belongs to the whole process, so the old one is put back at the end.
    const mode_t oldMask = ::umask(022);
    const std::string path = m_folder.File("sub/trace.log");
    ASSERT_EQ(::mkdir(m_folder.File("sub").c_str(), 0700), 0);
    // Mixes both separators, yet must reach the same file as path.
    const std::string windowsName = m_folder.Path() + "\\sub\\trace.log";

    OFSTRUCT status{};
    HFILE file = OpenFile(windowsName.c_str(), &status, OF_READWRITE);
    EXPECT_EQ(file, HFILE_ERROR);
    // 2 is ERROR_FILE_NOT_FOUND. The structure is filled in on failure too, including its size.
    EXPECT_EQ(status.nErrCode, 2);
    EXPECT_EQ(status.cBytes, sizeof(OFSTRUCT));

    file = OpenFile(windowsName.c_str(), &status, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(status.nErrCode, 0);
    // The status keeps the name as the caller wrote it, backslashes included, not the path used on
    // disk.
    EXPECT_EQ(std::string(status.szPathName), windowsName);
    EXPECT_EQ(FileMode(path), 0644);
    // The first two bytes lie above 0x7F and must pass through unchanged, as data and not as text.
    EXPECT_EQ(_lwrite(file, "\xFF\xFEhello", 7), 7u);
    EXPECT_EQ(_llseek(file, 0, FILE_END), 7);
    EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), 0);
    char bytes[16] = {};
    EXPECT_EQ(_lread(file, bytes, 2), 2u);
    EXPECT_EQ(std::string(bytes, 2), "\xFF\xFE");
    // The read left the position at 2, and 2 more give 4. That skips "he", so the next read finds
    // 3 bytes although it asks for 16.
    EXPECT_EQ(_llseek(file, 2, FILE_CURRENT), 4);
    EXPECT_EQ(_lread(file, bytes, sizeof bytes), 3u);  // stops at the end
    EXPECT_EQ(std::string(bytes, 3), "llo");
    // 7 is no valid origin for a seek.
    EXPECT_EQ(_llseek(file, 0, 7), HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    // The result is unsigned, so the failure value arrives as HFILE_ERROR converted to UINT.
    EXPECT_EQ(_lread(file, bytes, 1), static_cast<UINT>(HFILE_ERROR));

    // Opening for reading leaves the content; creating empties it.
    file = OpenFile(path.c_str(), &status, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR));  // not open for writing
    _lclose(file);
    EXPECT_EQ(ReadWholeFile(path), std::string("\xFF\xFEhello"));
    file = OpenFile(path.c_str(), &status, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    EXPECT_EQ(ReadWholeFile(path), std::string());

    // The name is longer than szPathName can hold. The open must still use all of it; only the
    // copy in the status is cut, leaving room for the terminator.
    const std::string longName = m_folder.Path() + "/" + std::string(200, 'n');
    file = OpenFile(longName.c_str(), &status, OF_CREATE | OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(std::strlen(status.szPathName), static_cast<std::size_t>(OFS_MAXPATHNAME - 1));
    _lclose(file);
    ::umask(oldMask);
}

TEST_F(FileTest, OpenFileNamesAreAnsiText)
{
    const std::string name = m_folder.Path() + "/caf\xE9.txt";  // é in code page 1252
    OFSTRUCT status{};
    const HFILE file = OpenFile(name.c_str(), &status, OF_CREATE | OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    // The single byte E9 becomes the two UTF-8 bytes C3 A9 on disk, so the name was converted and
    // not copied. This relies on 1252 being the ANSI code page.
    EXPECT_TRUE(FileExists(m_folder.Path() + "/caf\xC3\xA9.txt"));
}

TEST_F(FileTest, InjectedFaultsFailOpensAndWrites)
{
    const std::string path = m_folder.File("faults.bin");
    OFSTRUCT status{};
    PlatformInjectFault(PlatformFault::FileOpen, 0);
    EXPECT_EQ(OpenFile(path.c_str(), &status, OF_CREATE | OF_READWRITE), HFILE_ERROR);
    EXPECT_NE(status.nErrCode, 0);
    // The count of 0 stays in force after the first refusal, so the next open fails as well, and
    // neither leaves a file behind.
    EXPECT_EQ(_wfopen(WideFile("faults.bin").c_str(), u"wb"), nullptr);
    EXPECT_FALSE(FileExists(path));
    PlatformClearFaults();

    const HFILE file = OpenFile(path.c_str(), &status, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    // One write succeeds and the next gives 0 bytes written, not HFILE_ERROR. The file keeps what
    // the first one wrote.
    PlatformInjectFault(PlatformFault::FileWrite, 1);
    EXPECT_EQ(_lwrite(file, "ab", 2), 2u);
    EXPECT_EQ(_lwrite(file, "cd", 2), 0u);
    _lclose(file);
    EXPECT_EQ(ReadWholeFile(path), std::string("ab"));
}

TEST_F(FileTest, RuntimeFileFunctions)
{
    const std::u16string name = WideFile("stream.bin");
    std::FILE* stream = _wfopen(name.c_str(), u"wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("twelve bytes", stream);
    // The length is asked of the descriptor, which knows nothing of bytes still in the stream's
    // buffer. Without the flush it could be 0.
    std::fflush(stream);
    EXPECT_EQ(_filelength(_fileno(stream)), 12);
    std::fclose(stream);

    stream = _wfopen(name.c_str(), u"rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(_filelength(_fileno(stream)), 12);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 12u);
    std::fclose(stream);

    EXPECT_EQ(_wremove(name.c_str()), 0);
    EXPECT_FALSE(FileExists(m_folder.File("stream.bin")));
    EXPECT_EQ(_wremove(name.c_str()), -1);
    EXPECT_EQ(_wfopen(name.c_str(), u"rb"), nullptr);
    EXPECT_EQ(_wfopen(m_folder.WidePath().c_str(), u"rb"), nullptr);  // a folder
    // The file is gone by now and "q" is no open mode, so nothing may be opened or created.
    EXPECT_EQ(_wfopen(name.c_str(), u"q"), nullptr);
    EXPECT_EQ(_filelength(-1), -1);
    EXPECT_EQ(_fileno(nullptr), -1);
}

// One way of opening a file, with its name for the failure message. Closing whatever did open
// keeps a failed expectation from leaking a descriptor into the next case.
struct OpenCall {
    const char* what;
    // Opens path and closes whatever it opened; true when the open failed as
    // it must for what is not a regular file.
    std::function<bool(const std::string& path)> fails;
};

bool OpenFileFails(const std::string& path, UINT style)
{
    OFSTRUCT status{};
    const HFILE file = OpenFile(path.c_str(), &status, style);
    if (file != HFILE_ERROR) {
        _lclose(file);
        return false;
    }
    // Only this error counts. An open that failed for another reason, such as a missing file,
    // gives false, so the test cannot pass by accident.
    return status.nErrCode == ERROR_ACCESS_DENIED;
}

bool CreateFileFails(const std::string& path, DWORD access, DWORD disposition)
{
    const HANDLE handle = CreateFileW(Widen(path).c_str(), access, 0, nullptr, disposition, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return true;
}

bool OpenFileToReadFails(const std::string& path)
{
    const HANDLE handle = OpenFileToRead(Widen(path).c_str());
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return true;
}

bool WfopenFails(const std::string& path, const char16_t* mode)
{
    std::FILE* stream = _wfopen(Widen(path).c_str(), mode);
    if (stream != nullptr) {
        std::fclose(stream);
        return false;
    }
    return true;
}

bool FileStreamFails(const std::string& path, std::ios::openmode mode)
{
    std::ofstream stream;
    OpenAnsiFileStream(stream, path.c_str(), mode);
    // The stream must be closed and also marked as failed, so that a caller who checks only its
    // state notices.
    return !stream.is_open() && stream.fail();
}

// Built on the first call and kept until the program ends, so the reference stays valid. A new way
// of opening files is covered by the refusal test once it has a row here.
const std::vector<OpenCall>& OpenCalls()
{
    static const std::vector<OpenCall> calls = {
        {"OpenFile to create", [](const std::string& path) { return OpenFileFails(path, OF_CREATE | OF_WRITE); }},
        {"OpenFile to write", [](const std::string& path) { return OpenFileFails(path, OF_WRITE); }},
        {"OpenFile to read", [](const std::string& path) { return OpenFileFails(path, OF_READ); }},
        {"OpenFile to read and write", [](const std::string& path) { return OpenFileFails(path, OF_READWRITE); }},
        {"CreateFileW to write",
         [](const std::string& path) { return CreateFileFails(path, GENERIC_WRITE, CREATE_ALWAYS); }},
        {"CreateFileW to read",
         [](const std::string& path) { return CreateFileFails(path, GENERIC_READ, OPEN_EXISTING); }},
        {"OpenFileToRead", [](const std::string& path) { return OpenFileToReadFails(path); }},
        {"_wfopen to write", [](const std::string& path) { return WfopenFails(path, u"wb"); }},
        {"_wfopen to append", [](const std::string& path) { return WfopenFails(path, u"ab"); }},
        {"_wfopen to read", [](const std::string& path) { return WfopenFails(path, u"rb"); }},
        {"OpenAnsiFileStream",
         [](const std::string& path) {
             return FileStreamFails(path, std::ios::out | std::ios::binary | std::ios::trunc);
         }},
        {"OpenAnsiFileStream to append",
         [](const std::string& path) { return FileStreamFails(path, std::ios::out | std::ios::app); }},
    };
    return calls;
}

TEST_F(FileTest, FilesOpenedToReadByWideNamesReadWholeWithTheirSize)
{
    // A name that code page 1252 cannot hold: a wide name reaches the system
    // as UTF-8 all the same.
    const std::string path = m_folder.File("\xE6\x97\xA5\xE6\x9C\xAC.txt");
    // With "end" the file has 100,003 bytes. The length shows a read that stops early, and the
    // different tail shows that the last bytes arrived.
    const std::string bytes(100'000, 'x');
    WriteWholeFile(path, bytes + "end");
    // The file was made under its UTF-8 bytes and is opened here by UTF-16 units: E6 97 A5 is
    // U+65E5 and E6 9C AC is U+672C.
    const HANDLE file = OpenFileToRead(Widen(m_folder.Path() + "/").append(u"\u65E5\u672C.txt").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 100'003);
    // Seven bytes more than the file holds, so the count must come from the file and not from the
    // request.
    std::string read(100'010, '\0');
    DWORD done = 0;
    ASSERT_TRUE(ReadFile(file, read.data(), static_cast<DWORD>(read.size()), &done, nullptr));
    EXPECT_EQ(done, 100'003u);
    EXPECT_EQ(read.substr(0, done), bytes + "end");
    // At the end of the file the read succeeds with 0 bytes; a loop ends on the count, not on a
    // failure.
    ASSERT_TRUE(ReadFile(file, read.data(), 10, &done, nullptr));
    EXPECT_EQ(done, 0u);                                          // the end of the file
    // Any pointer that is not null stands for an overlapped read here; size is merely at hand.
    EXPECT_FALSE(ReadFile(file, read.data(), 10, &done, &size));  // no overlapped reads
    ASSERT_TRUE(CloseHandle(file));
    // A closed handle is refused, not followed.
    EXPECT_FALSE(ReadFile(file, read.data(), 10, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(GetFileSizeEx(file, &size));
    EXPECT_EQ(OpenFileToRead(WideFile("missing.txt").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenFileToRead(nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(FileTest, OpensRefuseWhatIsNotARegularFileWithoutBlocking)
{
    // A plain open of a pipe waits until someone opens its other end, so a call that does not
    // guard against this would hang the test.
    const std::string fifo = m_folder.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe, a folder and a character device are each tried with every call of the table.
    for (const std::string& target : {fifo, m_folder.Path(), std::string("/dev/null")}) {
        for (const OpenCall& call : OpenCalls()) {
            SCOPED_TRACE(testing::Message() << call.what << " on " << target);
            EXPECT_TRUE(ResultWithoutBlocking(fifo, [&] { return call.fails(target); }));
        }
    }
    struct stat info {};
    // lstat looks at the name itself, so a file or a link put in the pipe's place would show.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));  // never replaced by a file
}

TEST_F(FileTest, OpensOfRegularFilesStillBlockingFreeAndWhole)
{
    // What the refusal must not touch: a new file, an existing one (emptied or
    // kept as the mode says) and one reached through a link.
    const std::string path = m_folder.File("regular.txt");
    std::ofstream stream;
    OpenAnsiFileStream(stream, path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(stream.is_open());
    stream << "first";
    stream.close();
    // The same stream opens the file again. Appending must keep "first", whereas the mode above
    // would empty it.
    OpenAnsiFileStream(stream, path.c_str(), std::ios::out | std::ios::app);
    ASSERT_TRUE(stream.is_open());
    stream << " second";
    stream.close();
    EXPECT_EQ(ReadWholeFile(path), std::string("first second"));

    const std::string link = m_folder.File("link.txt");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    std::FILE* file = _wfopen(Widen(link).c_str(), u"rb");
    ASSERT_NE(file, nullptr);
    char text[32] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 12u);
    std::fclose(file);
    // Appending through the link must change the file it points to, so the text is read back under
    // the file's own name.
    file = _wfopen(Widen(link).c_str(), u"a+");
    ASSERT_NE(file, nullptr);
    std::fputs("!", file);
    std::fclose(file);
    EXPECT_EQ(ReadWholeFile(path), std::string("first second!"));

    // The descriptor handed out blocks again, as a file's always did.
    OFSTRUCT status{};
    const HFILE hfile = OpenFile(link.c_str(), &status, OF_READ);
    ASSERT_NE(hfile, HFILE_ERROR);
    // The HFILE is a descriptor that the system's own calls accept, so its flags can be read
    // directly.
    EXPECT_EQ(::fcntl(hfile, F_GETFL) & O_NONBLOCK, 0);
    _lclose(hfile);
}

}  // namespace

namespace {

// Adds the steps of a whole replacement to the file fixture: the new content goes to a separate
// file in the target's folder, and the commit gives it the target's name. Listing the folder
// afterwards shows whether such a file was left over.
class FileReplacementTest : public FileTest {
protected:
    std::vector<std::string> NamesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            names.push_back(entry.path().filename().string());
        // A directory is read in no fixed order, so the names are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes bytes through a replacement of name; the result of putting it in
    // place.
    bool Replace(const std::string& name, const std::string& bytes)
    {
        FILE_REPLACEMENT replacement;
        if (!BeginFileReplacement(WideFile(name).c_str(), &replacement))
            return false;
        std::ofstream stream;
        OpenReplacementStream(stream, replacement, std::ios::out | std::ios::binary | std::ios::trunc);
        stream << bytes;
        // Closing sends the buffered bytes to the new file. A commit before this could put an
        // incomplete file in the target's place.
        stream.close();
        return CommitFileReplacement(&replacement) != FALSE;
    }
};

TEST_F(FileReplacementTest, TheNewFileTakesTheTargetsPlaceWhole)
{
    WriteWholeFile(m_folder.File("target"), "old");
    // An unusual mode, which a plain create under a common mask would not give, so finding it
    // afterwards shows that it was taken from the old file.
    ASSERT_EQ(0, ::chmod(m_folder.File("target").c_str(), 0604));
    EXPECT_TRUE(Replace("target", "new"));
    EXPECT_EQ(ReadWholeFile(m_folder.File("target")), "new");
    EXPECT_EQ(FileMode(m_folder.File("target")), 0604);
    // A missing target is made, with a plain create's permission bits.
    const mode_t mask = ::umask(0022);
    // The mask of 022 turns 0666 into the 0644 expected below. It is put back before the checks.
    EXPECT_TRUE(Replace("made", "text"));
    ::umask(mask);
    EXPECT_EQ(FileMode(m_folder.File("made")), 0644);
    EXPECT_EQ(NamesInFolder(), (std::vector<std::string>{"made", "target"}));
}

TEST_F(FileReplacementTest, AnAbandonedReplacementLeavesTheTargetAndNoFile)
{
    WriteWholeFile(m_folder.File("target"), "old");
    FILE_REPLACEMENT replacement;
    ASSERT_TRUE(BeginFileReplacement(WideFile("target").c_str(), &replacement));
    // Beginning already made the second file, beside the target.
    EXPECT_EQ(NamesInFolder().size(), 2u);
    AbandonFileReplacement(&replacement);
    AbandonFileReplacement(&replacement);  // once is enough; again does nothing
    // Nothing is left to commit after the abandon, so the target must keep its old content.
    EXPECT_FALSE(CommitFileReplacement(&replacement));
    EXPECT_EQ(ReadWholeFile(m_folder.File("target")), "old");
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"target"});
}

TEST_F(FileReplacementTest, WhatCannotBeReplacedIsLeftToAWriteInPlace)
{
    ASSERT_EQ(0, ::mkfifo(m_folder.File("fifo").c_str(), 0600));
    ASSERT_EQ(0, ::mkdir(m_folder.File("folder").c_str(), 0700));
    // The link's target does not exist, so there is no file whose place could be taken.
    ASSERT_EQ(0, ::symlink("nowhere", m_folder.File("dangling").c_str()));
    WriteWholeFile(m_folder.File("linked"), "old");
    // The file now has two names. A new file put under one of them would leave the other with the
    // old content.
    ASSERT_EQ(0, ::link(m_folder.File("linked").c_str(), m_folder.File("second name").c_str()));
    WriteWholeFile(m_folder.File("read-only"), "old");
    // Replacing a file needs write permission for its folder only, so a file its owner may not
    // write has to be refused on its own mode.
    ASSERT_EQ(0, ::chmod(m_folder.File("read-only").c_str(), 0400));
    const bool root = ::geteuid() == 0;
    for (const char* name : {"fifo", "folder", "dangling", "linked", "missing folder/file", "read-only"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "read-only" && root)
            continue;  // root writes any file
        FILE_REPLACEMENT replacement;
        EXPECT_FALSE(BeginFileReplacement(WideFile(name).c_str(), &replacement));
    }
    // And under a temporary-file fault.
    PlatformInjectFault(PlatformFault::TemporaryFile, 0);
    FILE_REPLACEMENT replacement;
    EXPECT_FALSE(BeginFileReplacement(WideFile("linked").c_str(), &replacement));
    // None of the refused attempts may leave a temporary file or remove an entry.
    EXPECT_EQ(NamesInFolder(),
              (std::vector<std::string>{"dangling", "fifo", "folder", "linked", "read-only", "second name"}));
}

}  // namespace
