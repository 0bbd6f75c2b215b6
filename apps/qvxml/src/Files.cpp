/*
 * Moves bytes between operands, private temporary files and standard output. InputFile gives the
 * module a name it can open and removes its own copy in the destructor. OutputFile needs Prepare,
 * then the module's writing to ModuleName, then Commit; without a successful Commit its destructor
 * removes the new file. The writers to standard output share g_outputFailure, which keeps the
 * first reason, and g_outputFailureTold, which stops CloseStandardOutput from printing it again.
 * CloseStandardOutput gives the final answer and must come after all other output.
 */
#include "Files.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

#include "Diagnostics.h"
#include "qvhost/ProgramSystem.h"

namespace qvxml {

namespace {

using qvhost::FileFacts;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileOwner = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kChunk = 1 << 16;

// The reason of the first failed write to standard output, 0 while none
// failed; whether that failure was told.
int g_outputFailure = 0;
bool g_outputFailureTold = false;

// Relies on the caller having set errno to 0 before the operation: a nonzero errno then belongs to
// it, and 0 after a failure becomes EIO, so that a failure is never stored as 0, the mark for
// none.
void NoteOutput(bool failed)
{
    if (failed && g_outputFailure == 0)
        g_outputFailure = errno != 0 ? errno : EIO;
}

// Reads stream to its end into bytes; false on a read error (errno set).
bool ReadStream(std::FILE* stream, std::string& bytes)
{
    std::string chunk(kChunk, '\0');
    // A short read is kept and the loop goes on; a read of 0 bytes ends it, at the end of the
    // stream and on an error alike, which ferror then tells apart.
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), stream)) != 0;)
        bytes.append(chunk.data(), got);
    return std::ferror(stream) == 0;
}

// Reads the operand ("-": standard input) whole; answers the exit status.
int ReadWhole(const std::string& operand, std::string& bytes)
{
    const std::string shown = operand == "-" ? "standard input" : operand;
    try {
        if (operand == "-") {
            if (!ReadStream(stdin, bytes))
                return Fail(kExitFileFailure, shown + ": " + qvhost::ErrnoText(errno));
            return kExitOk;
        }
        std::string error;
        FileOwner file(qvhost::OpenFile(operand, "rb", error));
        if (!file)
            return Fail(kExitFileFailure, shown + ": " + error);
        if (!ReadStream(file.get(), bytes))
            return Fail(kExitFileFailure, shown + ": " + qvhost::ErrnoText(errno));
        return kExitOk;
    } catch (const std::bad_alloc&) {
        return Fail(kExitOutOfMemory, shown + ": out of memory");
    }
}

// Answers the exit status of an input that cannot be read as a whole file.
int CheckInput(const std::string& operand, FileFacts& facts)
{
    std::string error;
    if (!qvhost::InspectFile(operand, facts, error))
        return Fail(kExitFileFailure, operand + ": " + error);
    // A missing file is a kind to InspectFile, not an error, because OutputFile accepts one; an
    // input does not.
    if (facts.kind == FileFacts::Kind::Missing)
        return Fail(kExitFileFailure, operand + ": " + qvhost::ErrnoText(ENOENT));
    if (facts.kind == FileFacts::Kind::Folder)
        return Fail(kExitFileFailure, operand + ": " + qvhost::ErrnoText(EISDIR));
    return kExitOk;
}

}  // namespace

InputFile::~InputFile()
{
    // Empty unless Prepare made a copy, so the user's own file is not removed.
    if (!m_copy.empty())
        qvhost::RemoveFile(m_copy);
}

int InputFile::Prepare(const std::string& operand)
{
    m_shown = operand;
    FileFacts facts;
    if (operand != "-") {
        if (const int status = CheckInput(operand, facts))
            return status;
        if (facts.kind == FileFacts::Kind::Regular) {
            // Opened once here, so that a file that cannot be read is told by
            // the system's own words rather than by the module's failure.
            std::string error;
            FileOwner file(qvhost::OpenFile(operand, "rb", error));
            if (!file)
                return Fail(kExitFileFailure, operand + ": " + error);
            m_moduleName = operand;
            m_size = facts.size;
            return kExitOk;
        }
    }
    // Reached for standard input and for operands that are neither regular, missing nor a folder,
    // such as a pipe; these are read once, whole.
    std::string bytes;
    if (const int status = ReadWhole(operand, bytes))
        return status;
    std::string error;
    if (!qvhost::CreateTemporaryFile(m_copy, error))
        return Fail(kExitFileFailure, "cannot make a temporary copy of " + operand + ": " + error);
    FileOwner copy(qvhost::OpenFile(m_copy, "wb", error));
    // Closing is part of the test because buffered bytes may be written only then. The owner gives
    // the file up first, so it is not closed a second time.
    if (!copy || std::fwrite(bytes.data(), 1, bytes.size(), copy.get()) != bytes.size() ||
        std::fclose(copy.release()) != 0)
        return Fail(kExitFileFailure,
                    "cannot make a temporary copy of " + operand + ": " + (copy ? qvhost::ErrnoText(errno) : error));
    m_moduleName = m_copy;
    m_size = bytes.size();
    return kExitOk;
}

int InputFile::ReadBytes(const std::string& operand, std::string& bytes)
{
    // No copy is made and m_moduleName is left as it was, so ModuleName gives nothing to open
    // after this.
    m_shown = operand;
    FileFacts facts;
    if (operand != "-") {
        if (const int status = CheckInput(operand, facts))
            return status;
    }
    const int status = ReadWhole(operand, bytes);
    m_size = bytes.size();
    return status;
}

OutputFile::~OutputFile()
{
    // Still set after a job to standard output, whose temporary file goes here even when Commit
    // succeeded.
    if (!m_newFile.empty())
        qvhost::RemoveFile(m_newFile);
}

int OutputFile::Prepare(const std::string& operand)
{
    std::string error;
    if (operand == "-") {
        m_shown = "standard output";
        m_toStandardOutput = true;
        if (!qvhost::CreateTemporaryFile(m_newFile, error))
            return Fail(kExitFileFailure, "cannot make a temporary file for standard output: " + error);
        return kExitOk;
    }
    m_shown = operand;
    if (!qvhost::ResolveLinks(operand, m_target, error))
        return Fail(kExitFileFailure, operand + ": " + error);
    FileFacts facts;
    if (!qvhost::InspectFile(m_target, facts, error))
        return Fail(kExitFileFailure, operand + ": " + error);
    switch (facts.kind) {
    case FileFacts::Kind::Folder:
        return Fail(kExitFileFailure, operand + ": is a folder; not replaced");
    case FileFacts::Kind::Other:
        return Fail(kExitFileFailure, operand + ": is not a regular file; not replaced");
    case FileFacts::Kind::Regular:
        if (!facts.writable)
            return Fail(kExitFileFailure, operand + ": is read-only; not replaced");
        // Both fields keep false and 0 when no file is there yet, and Commit passes them on to
        // ReplaceFile.
        m_replacesFile = true;
        m_mode = facts.mode;
        break;
    case FileFacts::Kind::Missing:
        break;
    }
    if (!qvhost::CreateFileBeside(m_target, m_newFile, error))
        return Fail(kExitFileFailure, operand + ": cannot make a new file beside it: " + error);
    return kExitOk;
}

int OutputFile::Commit()
{
    std::string error;
    if (m_toStandardOutput) {
        std::string bytes;
        FileOwner file(qvhost::OpenFile(m_newFile, "rb", error));
        if (!file)
            return Fail(kExitFileFailure, "the temporary file for standard output: " + error);
        try {
            if (!ReadStream(file.get(), bytes))
                return Fail(kExitFileFailure, "the temporary file for standard output: " + qvhost::ErrnoText(errno));
        } catch (const std::bad_alloc&) {
            return Fail(kExitOutOfMemory, "standard output: out of memory");
        }
        return WriteStandardOutput(bytes.data(), bytes.size());
    }
    if (!qvhost::ReplaceFile(m_newFile, m_target, m_replacesFile, m_mode, error))
        return Fail(kExitFileFailure, m_shown + ": cannot put the new file in place: " + error);
    // Cleared only after success: when the replacing fails, the name stays and the destructor
    // removes the new file.
    m_newFile.clear();
    return kExitOk;
}

int WriteStandardOutput(const char* bytes, std::size_t size)
{
    errno = 0;
    // The flush runs only after a full write, and both are done before NoteOutput reads errno.
    NoteOutput(std::fwrite(bytes, 1, size, stdout) != size || std::fflush(stdout) != 0);
    // An earlier failure noted by PrintOut or PutOut counts too: the output is already incomplete,
    // even if these bytes went out.
    if (g_outputFailure == 0)
        return kExitOk;
    g_outputFailureTold = true;
    return Fail(kExitFileFailure, "standard output: " + qvhost::ErrnoText(g_outputFailure));
}

void PrintOut(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    errno = 0;
    NoteOutput(std::vfprintf(stdout, format, arguments) < 0);
    va_end(arguments);
}

void PutOut(const std::string& text)
{
    errno = 0;
    NoteOutput(std::fwrite(text.data(), 1, text.size(), stdout) != text.size());
}

void FlushStandardOutput()
{
    errno = 0;
    NoteOutput(std::fflush(stdout) != 0);
}

int CloseStandardOutput()
{
    errno = 0;
    // The stream's error flag is tested as well, so a failed write that no call here noted still
    // counts, as EIO if errno is 0.
    NoteOutput(std::fflush(stdout) != 0 || std::ferror(stdout) != 0);
    errno = 0;
    NoteOutput(std::fclose(stdout) != 0);
    if (g_outputFailure == 0)
        return kExitOk;
    // WriteStandardOutput has already printed the reason; only the status is repeated.
    if (g_outputFailureTold)
        return kExitFileFailure;
    return Fail(kExitFileFailure, "standard output: " + qvhost::ErrnoText(g_outputFailure));
}

}  // namespace qvxml
