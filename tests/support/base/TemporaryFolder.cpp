#include "TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "qvplatform/platform.h"

#include <stdlib.h>

#include <gtest/gtest.h>

namespace qvx::test {

TemporaryFolder::TemporaryFolder()
{
    // TMPDIR only when absolute: a relative one would name another folder
    // once the current folder changes.
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error || base.is_relative())
        base = "/tmp";
    std::string pattern = (base / "qvx-test-XXXXXX").string();
    // mkdtemp makes the folder exclusively, with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern << ": " << std::strerror(errno);
        return;
    }
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    if (m_path.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

}  // namespace qvx::test
