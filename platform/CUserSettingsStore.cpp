/*
 * Stores settings as one text file per key, in folders that follow the key's path below a root
 * folder. Reads go through findValue() and loadKey() and take no lock unless the content cannot be
 * used as it stands. Writes go through writeValue(), which creates the folders, locks the key,
 * loads it, changes one value and has replaceFile() rename a finished new file into place, so a
 * reader meets the old or the new content and no mixture. Content that does not parse or is too
 * large is dealt with under the lock. No values are cached between calls.
 */
#include "platform/CUserSettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

const c8* const CUserSettingsStore::ApplicationKey = "Software\\Halvorn\\QuillstoneApp";

namespace
{

const char* const ValuesFileName = "values";
const char* const LockFileName = ".lock";
const char* const TempPrefix = ".values-";
// A store this large was not written by us; it is treated like one that cannot be parsed.
const off_t MaxStoreSize = 64 * 1024 * 1024;

// Takes the configured folder, then the home folder from the environment, then the one in the user
// database. Relative paths are passed over; when nothing is left the result is empty, and
// getKeyFolder() then refuses every key.
std::string defaultRoot()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
    {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    return (home && home[0] == '/') ? std::string(home) + "/.config" : std::string();
}

bool makeFolders(const std::string& path)
{
    // For "/a/b" this makes "/a" and then "/a/b"; searching from 1 skips the leading slash.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir reports EEXIST for a plain file too, so only this check proves that the path is a
    // folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The lock file is never a link: a link planted in its place would have us create or
// truncate whatever it points at. Such a link is removed (unlink never follows it).
int openLockFile(const std::string& path)
{
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    const int fd = open(path.c_str(), flags, 0600);
    if (fd >= 0 || errno != ELOOP || unlink(path.c_str()) != 0)
        return fd;
    return open(path.c_str(), flags, 0600);
}

// Serialises writers of one key across processes; released when it goes out of scope.
class SKeyLock
{
public:
    explicit SKeyLock(const std::string& folder) : Fd(openLockFile(folder + "/" + LockFileName))
    {
        // Waits as long as another process holds the lock, and starts over when a signal
        // interrupts the wait.
        while (Fd >= 0 && flock(Fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    ~SKeyLock()
    {
        // Closing the descriptor releases the lock. The file stays, because removing it could let
        // two processes lock different files under the same name.
        if (Fd >= 0)
            close(Fd);
    }
    SKeyLock(const SKeyLock&) = delete;
    SKeyLock& operator=(const SKeyLock&) = delete;
    bool isHeld() const { return Fd >= 0; }

private:
    int Fd;
};

// Missing is the normal state of a key not yet written. Failed is kept apart from it so that a
// write does not take an unread file for an empty one.
enum class EReadResult
{
    Missing,
    Read,
    TooLarge,
    Failed
};

EReadResult readWholeFile(const std::string& file, std::string& text)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? EReadResult::Missing : EReadResult::Failed;
    struct stat info;
    EReadResult result = EReadResult::Read;
    // The size is checked before reading, so for a file over the limit text stays empty.
    if (fstat(fd, &info) != 0)
        result = EReadResult::Failed;
    else if (info.st_size > MaxStoreSize)
        result = EReadResult::TooLarge;
    text.clear();
    char chunk[8192];
    while (result == EReadResult::Read)
    {
        // Reads until the end of the file and not up to the size found above, which may have
        // changed since.
        const ssize_t count = read(fd, chunk, sizeof(chunk));
        if (count > 0)
            text.append(chunk, static_cast<size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            result = EReadResult::Failed;
    }
    close(fd);
    return result;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        // write may take only part of the data; the rest is offered again from done on.
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// Temporary files left behind by a writer that died; only called with the key lock held, so
// no live writer owns one.
void removeStaleTempFiles(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
        if (std::strncmp(entry->d_name, TempPrefix, std::strlen(TempPrefix)) == 0)
            unlink((folder + "/" + entry->d_name).c_str());
    closedir(dir);
}

std::string errorText()
{
    return std::strerror(errno);
}

// The name of a kept-aside copy: the file's name, the time and, after a clash, a number.
std::string asideName(const std::string& file, const char* stamp, int attempt)
{
    // The first try has no number; a second one within the same second ends in "-1".
    std::string aside = file + ".unreadable-" + stamp;
    if (attempt > 0)
        aside += "-" + std::to_string(attempt);
    return aside;
}

void timeStamp(char (&stamp)[32])
{
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
}

// Writes text to a new file next to file, never replacing one kept earlier nor following a
// link; the new file's name, or empty when none could be written.
std::string writeCopyAside(const std::string& file, const std::string& text)
{
    char stamp[32];
    timeStamp(stamp);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string aside = asideName(file, stamp, attempt);
        const int fd =
            open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // O_EXCL makes the call fail when the name is taken, so testing and creating are one step.
        // Only that failure is worth another name.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return std::string();
        bool written = writeAll(fd, text) && fsync(fd) == 0;
        // close comes first in the expression so that it runs even when writing failed.
        written = close(fd) == 0 && written;
        if (written)
            return aside;
        // A partial copy is removed, so a file under this name can be relied on to be complete.
        unlink(aside.c_str());
        return std::string();
    }
    return std::string();
}

} // namespace

CUserSettingsStore::CUserSettingsStore(ILogger* logger) : CUserSettingsStore(defaultRoot(), logger)
{
}

CUserSettingsStore::CUserSettingsStore(const std::string& rootFolder, ILogger* logger)
    : Root(rootFolder), Logger(logger)
{
    // Keeps joined paths free of double slashes; a root of "/" alone stays as it is.
    while (Root.size() > 1 && Root.back() == '/')
        Root.pop_back();
    // The logger is reference counted: grabbed here and dropped in the destructor, so it outlives
    // the store's use of it.
    if (Logger)
        Logger->grab();
}

CUserSettingsStore::~CUserSettingsStore()
{
    if (Logger)
        Logger->drop();
}

// Turns backslashes into folder levels: under the root "/r", "A\B" becomes "/r/A/B". An empty
// result means the key is refused, and callers test for that.
std::string CUserSettingsStore::getKeyFolder(const c8* subKey) const
{
    if (Root.empty() || Root[0] != '/' || !subKey || !subKey[0])
        return std::string();
    std::string folder = Root;
    const std::string path = subKey;
    size_t begin = 0;
    while (true)
    {
        const size_t end = path.find('\\', begin);
        // For the last part end is npos and the length is huge; substr cuts it to what is left.
        const std::string part = path.substr(begin, end - begin);
        // Key names may not climb out of the store or name a hidden file of ours.
        if (part.empty() || part[0] == '.' || part.find('/') != std::string::npos)
            return std::string();
        folder += "/" + part;
        if (end == std::string::npos)
            return folder;
        begin = end + 1;
    }
}

std::string CUserSettingsStore::getKeyFile(const c8* subKey) const
{
    const std::string folder = getKeyFolder(subKey);
    return folder.empty() ? folder : folder + "/" + ValuesFileName;
}

bool CUserSettingsStore::readSettingString(const c8* subKey, const c8* name, c8* buffer,
                                           u32 bufferSize)
{
    // The length that readSettingValue() reports for a short buffer ends up in this copy, so the
    // caller learns only that the read failed.
    u32 size = bufferSize;
    return readSettingValue(subKey, name, buffer, size);
}

bool CUserSettingsStore::writeSettingString(const c8* subKey, const c8* name, const c8* text)
{
    return writeValue(subKey, name, CSettingsKeyValues::EVT_STRING, text ? text : "");
}

bool CUserSettingsStore::readSettingInt32(const c8* subKey, const c8* name, s32& value)
{
    CSettingsKeyValues values;
    const CSettingsKeyValues::SValue* found = findValue(subKey, name, values);
    // value is left untouched unless an integer of exactly four bytes was found.
    if (!found || found->Type != CSettingsKeyValues::EVT_INT32 || found->Data.size() != 4)
        return false;
    u32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<u32>(static_cast<u8>(found->Data[i])) << (8 * i);
    value = static_cast<s32>(bits);
    return true;
}

bool CUserSettingsStore::readSettingValue(const c8* subKey, const c8* name, void* buffer, u32& size)
{
    CSettingsKeyValues values;
    const CSettingsKeyValues::SValue* found = findValue(subKey, name, values);
    if (!found || !buffer)
        return false;
    const u32 length = static_cast<u32>(found->Data.size());
    // For a buffer that is too small, size returns the length needed: a 10-byte value read with
    // size 4 fails and sets size to 10. When there is no such value, size does not change.
    if (length > size)
    {
        size = length;
        return false;
    }
    std::memcpy(buffer, found->Data.data(), length);
    size = length;
    return true;
}

bool CUserSettingsStore::writeSettingInt32(const c8* subKey, const c8* name, s32 value)
{
    // The byte order is fixed by the shifts, not by the machine, and matches readSettingInt32():
    // -2 is stored as FE FF FF FF.
    const u32 bits = static_cast<u32>(value);
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return writeValue(subKey, name, CSettingsKeyValues::EVT_INT32, data);
}

const CSettingsKeyValues::SValue* CUserSettingsStore::findValue(const c8* subKey, const c8* name,
                                                                CSettingsKeyValues& values)
{
    const std::string folder = getKeyFolder(subKey);
    // The result points into values, which is why the caller owns that object and must keep it
    // while using the pointer.
    if (folder.empty() || !name || !loadKey(folder, values, false))
        return nullptr;
    return values.find(name);
}

bool CUserSettingsStore::loadKey(const std::string& folder, CSettingsKeyValues& values, bool locked)
{
    const std::string file = folder + "/" + ValuesFileName;
    std::string text;
    const EReadResult result = readWholeFile(file, text);
    // A key without a file counts as loaded with nothing in it, so the first write to it can go
    // ahead.
    if (result == EReadResult::Missing)
        return true;
    // Returning false makes writeValue() stop before it replaces a file whose content it could not
    // see.
    if (result == EReadResult::Failed)
    {
        logError("Settings store: could not read " + file + ": " + errorText());
        return false;
    }
    size_t badLine = 0;
    if (result == EReadResult::Read && values.parse(text, badLine))
        return true;
    if (!locked)
    {
        // Another process may be replacing the file right now; decide under the lock. Without
        // it the values that were read still serve.
        SKeyLock lock(folder);
        if (!lock.isHeld())
            return result == EReadResult::Read;
        // Reads the file again, now with writers shut out, so a file that was being replaced may
        // turn out fine. Passing true limits this to one repetition and keeps the lock from being
        // taken twice.
        return loadKey(folder, values, true);
    }
    // An oversized file was not read, so it is moved away whole. One with bad lines is copied, and
    // its good values stay in use.
    if (result == EReadResult::TooLarge)
        keepAside(file);
    else
        keepCopy(folder, text, badLine, values);
    return true;
}

void CUserSettingsStore::keepAside(const std::string& file)
{
    char stamp[32];
    timeStamp(stamp);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string aside = asideName(file, stamp, attempt);
        // Never replace a file kept aside earlier.
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
        {
            logError("Settings store: " + file + " is too large to be ours; kept it as " + aside +
                     " and continued with an empty store");
            return;
        }
        // Only a name clash is worth another number; other errors would come back on each try.
        if (errno != EEXIST)
            break;
    }
    logError("Settings store: " + file + " is too large to be ours and could not be kept aside (" +
             errorText() + "); continued with an empty store");
}

void CUserSettingsStore::keepCopy(const std::string& folder, const std::string& text,
                                  size_t badLine, const CSettingsKeyValues& values)
{
    const std::string file = folder + "/" + ValuesFileName;
    const std::string where =
        "Settings store: could not parse line " + std::to_string(badLine) + " of " + file;
    const std::string aside = writeCopyAside(file, text);
    // Without a copy the file is not rewritten here, as that would lose the lines that could not
    // be parsed.
    if (aside.empty())
    {
        logError(where + " nor keep a copy of it (" + errorText() +
                 "); continued with the other values");
        return;
    }
    logError(where + "; kept a copy as " + aside + " and continued with the other values");
    // The file keeps only what could be read, so the copy is made once.
    replaceFile(folder, values.format());
}

bool CUserSettingsStore::writeValue(const c8* subKey, const c8* name,
                                    CSettingsKeyValues::EValueType type, const std::string& data)
{
    const std::string folder = getKeyFolder(subKey);
    if (folder.empty() || !name)
        return false;
    // The folder has to exist before the lock is taken, because the lock file lives in it.
    if (!makeFolders(folder))
    {
        logError("Settings store: could not create " + folder + ": " + errorText());
        return false;
    }
    // Held from before the load until after the replacement. Otherwise two processes could load
    // the same content and the later rename would undo the other's change.
    SKeyLock lock(folder);
    if (!lock.isHeld())
    {
        logError("Settings store: could not lock " + folder + ": " + errorText());
        return false;
    }
    CSettingsKeyValues values;
    if (!loadKey(folder, values, true))
        return false;
    values.set(name, type, data);
    return replaceFile(folder, values.format());
}

bool CUserSettingsStore::replaceFile(const std::string& folder, const std::string& text)
{
    // Deletes any temporary file of this key, so the caller must hold the key's lock; keepCopy()
    // and writeValue() both run under it.
    removeStaleTempFiles(folder);
    const std::string file = folder + "/" + ValuesFileName;
    // mkostemp writes the generated name over the six X's, so the string must be modifiable. Using
    // the same folder keeps the later rename within one file system.
    std::string temp = folder + "/" + TempPrefix + "XXXXXX";
    const int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
    {
        logError("Settings store: could not write " + file + ": " + errorText());
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    written = (close(fd) == 0) && written;
    if (!written || rename(temp.c_str(), file.c_str()) != 0)
    {
        logError("Settings store: could not write " + file + ": " + errorText() +
                 "; the previous content is kept");
        // The values file has not been touched at this point; only the temporary file goes.
        unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder itself is synced.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dirFd >= 0 && fsync(dirFd) == 0;
    if (dirFd >= 0)
        close(dirFd);
    if (!synced)
        logError("Settings store: could not sync " + folder + ": " + errorText());
    // False here means the new content is in place but may not survive a power loss.
    return synced;
}

void CUserSettingsStore::logError(const std::string& text) const
{
    // Without a logger, errors show only in the return values.
    if (Logger)
        Logger->log(text.c_str(), ELL_ERROR);
}
