// The layer's settings, taken from the environment.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "PlatformInternal.h"

namespace qvplatform {
namespace {

// Used when QVX_ANSI_CODEPAGE is set but ParseCodePage refuses it; when it is unset or empty, the
// locale decides instead.
constexpr UINT kDefaultAnsiCodePage = 1252;

// Guards g_settings. g_ansiCodePage is written under it too, but is atomic so that
// CurrentAnsiCodePage can read it without the lock.
std::mutex g_settingsLock;
std::optional<Settings> g_settings;
std::atomic<UINT> g_ansiCodePage{0};  // 0 until the settings are read

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// At most five digits are accepted, so strtoul cannot overflow: "65001" goes on to the
// convertibility check, while "+1252" or "123456" gives the default. CP_ACP is refused because it
// is 0, which g_ansiCodePage keeps for "not read yet".
UINT ParseCodePage(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return kDefaultAnsiCodePage;
    const auto number = static_cast<UINT>(std::strtoul(text.c_str(), nullptr, 10));
    if (number == CP_ACP || !IsConvertibleCodePage(number))
        return kDefaultAnsiCodePage;
    return number;
}

bool IsPrivateFolder(const std::string& path)
{
    // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR. Any group or
    // other permission bit fails as well: 0700 passes, 0750 leaves 050.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// Without a home folder the data goes to /tmp, where another user could have
// made the folder first: it is used only when it is our own, private one.
std::string TemporaryDataFolder()
{
    const std::string shared = "/tmp/qvxerces-" + std::to_string(::geteuid());
    ::mkdir(shared.c_str(), 0700);
    if (IsPrivateFolder(shared))
        return shared;
    std::string unique = shared + "-XXXXXX";
    if (::mkdtemp(unique.data()) != nullptr)
        return unique;
    return shared;
}

std::string DataFolder()
{
    const std::string xdgDataHome = Environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, and HOME is tried next.
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
        return xdgDataHome + "/qvxerces";
    const std::string home = Environment("HOME");
    if (!home.empty())
        return home + "/.local/share/qvxerces";
    return TemporaryDataFolder();
}

Settings ReadSettings()
{
    Settings settings;
    const std::string codePage = Environment("QVX_ANSI_CODEPAGE");
    settings.ansiCodePage = codePage.empty() ? EnvironmentLocaleCodePage() : ParseCodePage(codePage);

    std::string dataFolder;
    // DataFolder may create a new, uniquely named folder on a call, so its result is kept: both
    // defaults then lie in the same folder. With both variables set it is not called at all.
    auto dataFolderOnce = [&dataFolder]() -> const std::string& {
        if (dataFolder.empty())
            dataFolder = DataFolder();
        return dataFolder;
    };

    settings.registryFile = Environment("QVX_REGISTRY_FILE");
    if (settings.registryFile.empty())
        settings.registryFile = dataFolderOnce() + "/registry.txt";

    settings.windowsDirectory = Environment("QVX_WINDOWS_DIR");
    settings.windowsDirectoryIsDefault = settings.windowsDirectory.empty();
    if (settings.windowsDirectoryIsDefault)
        settings.windowsDirectory = dataFolderOnce() + "/windows";
    // "/opt/win//" becomes "/opt/win", while "/" alone stays.
    while (settings.windowsDirectory.size() > 1 && settings.windowsDirectory.back() == '/')
        settings.windowsDirectory.pop_back();
    return settings;
}

}  // namespace

void ReloadSettings()
{
    // The environment is read before the lock is taken, so other threads wait only for the
    // assignments.
    Settings settings = ReadSettings();
    std::lock_guard lock(g_settingsLock);
    g_ansiCodePage = settings.ansiCodePage;
    g_settings = std::move(settings);
}

Settings CurrentSettings()
{
    std::lock_guard lock(g_settingsLock);
    // The first caller reads the environment while holding the lock. The mutex is not recursive,
    // so nothing that ReadSettings calls may come back to CurrentSettings.
    if (!g_settings) {
        g_settings = ReadSettings();
        g_ansiCodePage = g_settings->ansiCodePage;
    }
    return *g_settings;
}

UINT CurrentAnsiCodePage()
{
    const UINT codePage = g_ansiCodePage;
    return codePage != 0 ? codePage : CurrentSettings().ansiCodePage;
}

// Creates each missing folder from the left: "/a/b" tries "/a", then "/a/b". Folders that already
// exist keep their mode.
bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    // EEXIST is also what mkdir reports for a plain file, so the whole path is checked to be a
    // folder at the end.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace qvplatform
