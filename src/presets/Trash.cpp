#include "presets/Trash.h"

#include "processor/Locations.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace t318::presets
{
namespace
{
bool existsOrIsLink (const juce::File& file)
{
    struct stat info = {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

/** Creates the folder and any missing parents, private to the user as the trash standard asks. */
bool makePrivateFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    if (existsOrIsLink (folder) || ! makePrivateFolder (folder.getParentDirectory()))
        return false;
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || (errno == EEXIST && folder.isDirectory());
}

/** The absolute path escaped as in URLs: UTF-8 bytes other than unreserved characters and '/' as %XX. */
juce::String escapedPath (const juce::String& path)
{
    juce::String escaped;
    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char> (*p);
        if (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c)) && c < 0x80)
            escaped << static_cast<char> (c);
        else if (c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            escaped << static_cast<char> (c);
        else
            escaped << '%' << juce::String::toHexString (c).paddedLeft ('0', 2).toUpperCase();
    }
    return escaped;
}

/** The n-th candidate name in the trash: the item's own name first, then "Snare.2.T318Preset", "Drums.2", … */
juce::String candidateName (const juce::File& item, bool isFolder, int n)
{
    const auto name = item.getFileName();
    if (n == 1)
        return name;

    const auto stem = item.getFileNameWithoutExtension();
    if (isFolder || stem.isEmpty())
        return name + "." + juce::String (n);
    return stem + "." + juce::String (n) + item.getFileExtension();
}

/** Creates info/NAME.trashinfo exclusively: the file that claims NAME in the trash. */
enum class Claim
{
    made,
    taken,
    failed
};

Claim claimName (const juce::File& infoFile, const juce::String& content)
{
    const int fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? Claim::taken : Claim::failed;

    const auto* bytes = content.toRawUTF8();
    const auto size = content.getNumBytesAsUTF8();
    size_t written = 0;
    while (written < size)
    {
        const auto n = ::write (fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t> (n);
    }

    if (::close (fd) != 0 || written != size)
    {
        infoFile.deleteFile();
        return Claim::failed;
    }
    return Claim::made;
}
} // namespace

juce::File moveToTrash (const juce::File& item, const juce::File& trashFolder)
{
    if (item == juce::File() || ! existsOrIsLink (item))
        return {};

    const auto files = trashFolder.getChildFile ("files");
    const auto info = trashFolder.getChildFile ("info");
    if (! makePrivateFolder (files) || ! makePrivateFolder (info))
        return {};

    const auto content = juce::String ("[Trash Info]\n") + "Path=" + escapedPath (item.getFullPathName()) + "\n"
                         + "DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    const bool isFolder = item.isDirectory();

    for (int n = 1; n < 10000; ++n)
    {
        const auto name = candidateName (item, isFolder, n);
        const auto infoFile = info.getChildFile (name + ".trashinfo");
        const auto claim = claimName (infoFile, content);
        if (claim == Claim::failed)
            return {};
        if (claim == Claim::taken)
            continue;

        // A name can be in files/ without its info file (left by another program): never replace it.
        const auto target = files.getChildFile (name);
        if (existsOrIsLink (target))
        {
            infoFile.deleteFile();
            continue;
        }

        // A rename only: the item is never copied and deleted, so it is either here or there, whole.
        if (::rename (item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return target;

        infoFile.deleteFile();
        return {};
    }
    return {};
}

juce::File moveToTrash (const juce::File& item) { return moveToTrash (item, locations::trashFolder()); }
} // namespace t318::presets
