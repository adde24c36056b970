#include "processor/SafeFile.h"

#include "processor/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace t318::safeFile
{
namespace
{
const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

bool writeAll (int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;
    while (written < size)
    {
        const auto n = ::write (fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // ENOSPC, EFBIG, EIO, ...
        written += static_cast<size_t> (n);
    }
    return true;
}

void syncFolder (const juce::File& folder)
{
    // Makes the rename itself durable; some file systems refuse to sync a folder, which changes nothing.
    const int fd = ::open (pathOf (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

/** The target a write lands on: a link's own target, so the link stays a link. */
juce::File writeTargetOf (const juce::File& target)
{
    struct stat info = {};
    if (::lstat (pathOf (target), &info) != 0 || ! S_ISLNK (info.st_mode))
        return target;

    char* resolved = ::realpath (pathOf (target), nullptr);
    if (resolved == nullptr)
        return target; // dangling: the link itself is replaced
    const auto text = utf8::toString (resolved, std::strlen (resolved));
    std::free (resolved);
    return text.has_value() && juce::File::isAbsolutePath (*text) ? juce::File (*text) : target;
}

enum class Placement
{
    replace,
    createOnly
};

constexpr int anyMode = -1;

/** Writes a short-named temporary file beside the target with the body, syncs and closes it, then puts it
    in place. Everything or nothing: on failure the temporary file is gone and the target untouched.
    exactMode, unless anyMode, is given to the new file whatever the umask (a replaced file keeps its own). */
bool writeThenPlace (const juce::File& target, mode_t openMode, int exactMode, Placement placement,
                     const std::function<bool (int fd)>& writeBody)
{
    const auto folder = target.getParentDirectory();
    if (target.getFileName().isEmpty() || ! folder.isDirectory())
        return false;

    juce::File temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = folder.getChildFile (
            ".t318-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8) + ".tmp");
        fd = ::open (pathOf (temporary), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, openMode);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = writeBody (fd);
    if (ok && exactMode != anyMode)
        ::fchmod (fd, (mode_t) exactMode); // best effort: the content matters more than its permissions
    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok; // some file systems report a failed write only here

    if (ok)
        ok = placement == Placement::replace ? ::rename (pathOf (temporary), pathOf (target)) == 0 : renameNoReplace (temporary, target);

    if (! ok)
    {
        ::unlink (pathOf (temporary));
        return false;
    }
    syncFolder (folder);
    return true;
}

/** Reads the descriptor to its end in chunks, handing each to take; false on a read error or when take refuses one. */
template <typename Take>
bool readToEnd (int fd, Take&& take)
{
    char buffer[65536];
    for (;;)
    {
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (! take (buffer, static_cast<size_t> (n)))
            return false;
    }
}

/** Opens a regular file for reading without blocking on a FIFO or a device; -1 (errno set) otherwise. */
int openRegular (const juce::File& file, struct stat& info, ReadResult& failure)
{
    const int fd = ::open (pathOf (file), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        failure = (errno == ENOENT || errno == ENOTDIR) ? ReadResult::missing : ReadResult::failed;
        return -1;
    }
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        failure = S_ISREG (info.st_mode) ? ReadResult::failed : ReadResult::notAFile;
        ::close (fd);
        return -1;
    }
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
} // namespace

ReadResult read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    if (file == juce::File())
        return ReadResult::missing;

    struct stat info = {};
    auto result = ReadResult::ok;
    const int fd = openRegular (file, info, result);
    if (fd < 0)
        return result;

    if (info.st_size < 0 || static_cast<juce::uint64> (info.st_size) > maxBytes)
    {
        ::close (fd);
        return ReadResult::tooLarge;
    }

    // Read to the end, not to the stated size: the file may change meanwhile, and the cap still holds.
    {
        juce::MemoryOutputStream out (data, false);
        const bool complete = readToEnd (fd, [&] (const char* bytes, size_t n) {
            if (out.getDataSize() + n > maxBytes)
            {
                result = ReadResult::tooLarge;
                return false;
            }
            return out.write (bytes, n);
        });
        if (! complete && result == ReadResult::ok)
            result = ReadResult::failed;
    } // the stream sets the block's size as it goes
    ::close (fd);
    if (result != ReadResult::ok)
        data.reset();
    return result;
}

bool replace (const juce::File& target, const void* data, size_t size)
{
    const auto place = writeTargetOf (target);
    struct stat info = {};
    if (::stat (pathOf (place), &info) == 0 && ! S_ISREG (info.st_mode))
        return false; // never a folder, a FIFO or a device replaced by a file

    const int exactMode = info.st_mode != 0 ? (int) (info.st_mode & 07777) : anyMode;
    return writeThenPlace (place, 0666, exactMode, Placement::replace, [data, size] (int fd) { return writeAll (fd, data, size); });
}

bool create (const juce::File& target, const void* data, size_t size)
{
    return writeThenPlace (target, 0666, anyMode, Placement::createOnly, [data, size] (int fd) { return writeAll (fd, data, size); });
}

bool copyToNew (const juce::File& source, const juce::File& target)
{
    struct stat info = {};
    auto failure = ReadResult::ok;
    const int in = openRegular (source, info, failure);
    if (in < 0)
        return false;

    const bool ok = writeThenPlace (target, info.st_mode & 0777, anyMode, Placement::createOnly, [in] (int out) {
        return readToEnd (in, [out] (const char* bytes, size_t n) { return writeAll (out, bytes, n); });
    });
    ::close (in);
    return ok;
}

bool renameNoReplace (const juce::File& from, const juce::File& to)
{
    if (::renameat2 (AT_FDCWD, pathOf (from), AT_FDCWD, pathOf (to), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;

    // A file system without the flag: a hard link fails on an existing target; a folder cannot be linked.
    struct stat info = {};
    if (::lstat (pathOf (from), &info) == 0 && ! S_ISDIR (info.st_mode))
    {
        if (::link (pathOf (from), pathOf (to)) == 0)
        {
            ::unlink (pathOf (from));
            return true;
        }
        if (errno == EEXIST)
            return false;
    }
    return ! entryExists (to) && ::rename (pathOf (from), pathOf (to)) == 0;
}

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty() || name == "." || name == ".." || name.containsChar ('/'))
        return {};
    return juce::File (folder.getFullPathName() + "/" + name); // absolute: nothing in it is read as a home or a parent
}

juce::File descendantOf (const juce::File& folder, const juce::String& relativePath)
{
    auto file = folder;
    for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
        if (part.isNotEmpty() && (file = childOf (file, part)) == juce::File())
            return {};
    return file == folder ? juce::File() : file;
}

bool createFolders (const juce::File& folder)
{
    if (folder == juce::File() || folder.isDirectory())
        return folder.isDirectory();
    if (folder.getParentDirectory() != folder && ! createFolders (folder.getParentDirectory()))
        return false;
    return ::mkdir (pathOf (folder), 0777) == 0 || (errno == EEXIST && folder.isDirectory());
}

bool isRegularFile (const juce::File& file)
{
    struct stat info = {};
    return file != juce::File() && ::stat (pathOf (file), &info) == 0 && S_ISREG (info.st_mode);
}

bool entryExists (const juce::File& file)
{
    struct stat info = {};
    return file != juce::File() && ::lstat (pathOf (file), &info) == 0;
}

bool isSameEntry (const juce::File& a, const juce::File& b)
{
    struct stat infoA = {}, infoB = {};
    return a != juce::File() && b != juce::File() && ::stat (pathOf (a), &infoA) == 0 && ::stat (pathOf (b), &infoB) == 0
           && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}
} // namespace t318::safeFile
