#include "presets/Trash.h"

#include "processor/Locations.h"
#include "processor/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace t318::presets
{
namespace
{
const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

/** Creates the folder and any missing parents, private to the user as the trash standard asks. */
bool makePrivateFolder (const juce::File& folder)
{
    struct stat info = {};
    if (::lstat (pathOf (folder), &info) == 0)
        return S_ISDIR (info.st_mode); // never through a link
    if (folder.getParentDirectory() == folder || ! makePrivateFolder (folder.getParentDirectory()))
        return false;
    return ::mkdir (pathOf (folder), 0700) == 0 || (errno == EEXIST && ::lstat (pathOf (folder), &info) == 0 && S_ISDIR (info.st_mode));
}

/** The device of the entry, or of its nearest existing parent (a trash folder may not exist yet). */
std::optional<dev_t> deviceOf (juce::File file)
{
    for (;;)
    {
        struct stat info = {};
        if (::lstat (pathOf (file), &info) == 0)
            return info.st_dev;
        const auto parent = file.getParentDirectory();
        if (parent == file)
            return std::nullopt;
        file = parent;
    }
}

/** The top folder of the file system the item lives on: its highest parent on the same device. */
juce::File topFolderOf (const juce::File& item, dev_t device)
{
    auto top = item.getParentDirectory();
    for (auto parent = top.getParentDirectory(); parent != top; parent = top.getParentDirectory())
    {
        struct stat info = {};
        if (::stat (pathOf (parent), &info) != 0 || info.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

/** A folder that is the user's own: a real folder (not a link), owned by the user, made when missing. */
bool isOwnFolder (const juce::File& folder)
{
    struct stat info = {};
    if (::lstat (pathOf (folder), &info) != 0 && ::mkdir (pathOf (folder), 0700) != 0)
        return false;
    return ::lstat (pathOf (folder), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
}

} // namespace

std::optional<TrashPlace> volumeTrash (const juce::File& top)
{
    const auto uid = juce::String ((juce::int64)::getuid());
    const auto shared = top.getChildFile (".Trash");
    struct stat info = {};
    if (::lstat (pathOf (shared), &info) == 0 && S_ISDIR (info.st_mode) && (info.st_mode & S_ISVTX) != 0)
        if (const auto own = shared.getChildFile (uid); isOwnFolder (own))
            return TrashPlace { own, top };

    if (const auto own = top.getChildFile (".Trash-" + uid); isOwnFolder (own))
        return TrashPlace { own, top };
    return std::nullopt;
}

namespace
{
/** The path as the info file records it, escaped as in URLs: UTF-8 bytes other than unreserved characters
    and '/' as %XX. */
juce::String escapedPath (const juce::String& path)
{
    juce::String escaped;
    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char> (*p);
        if (c < 0x80
            && (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c)) || c == '/' || c == '-' || c == '.' || c == '_'
                || c == '~'))
            escaped << static_cast<char> (c);
        else
            escaped << '%' << juce::String::toHexString (c).paddedLeft ('0', 2).toUpperCase();
    }
    return escaped;
}

/** The text, cut at a character boundary so that it takes at most maxBytes bytes of UTF-8. */
juce::String cutToBytes (const juce::String& text, size_t maxBytes)
{
    juce::String cut;
    size_t bytes = 0;
    for (auto c : text)
    {
        const auto size = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (bytes + size > maxBytes)
            break;
        cut += c;
        bytes += size;
    }
    return cut;
}

/** The n-th candidate name in the trash: the item's own name first, then "Snare.2.T318Preset", "Drums.2", …,
    each shortened to fit maxBytes (the stem is cut; the extension and number stay). */
juce::String candidateName (const juce::File& item, bool isFolder, int n, size_t maxBytes)
{
    const auto name = item.getFileName();
    auto extension = isFolder ? juce::String() : item.getFileExtension();
    if (extension.getNumBytesAsUTF8() > 32 || extension.length() == name.length())
        extension = {};
    const auto stem = name.dropLastCharacters (extension.length());
    const auto suffix = (n == 1 ? juce::String() : "." + juce::String (n)) + extension;

    if (n == 1 && name.getNumBytesAsUTF8() <= maxBytes)
        return name;
    return cutToBytes (stem, maxBytes - suffix.getNumBytesAsUTF8()) + suffix;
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
    if (safeFile::create (infoFile, content.toRawUTF8(), content.getNumBytesAsUTF8()))
        return Claim::made;
    return safeFile::entryExists (infoFile) ? Claim::taken : Claim::failed;
}

size_t longestName (const juce::File& folder)
{
    const auto limit = ::pathconf (pathOf (folder), _PC_NAME_MAX);
    return limit > 0 && limit < 255 ? (size_t) limit : 255;
}
} // namespace

std::optional<TrashPlace> trashFor (const juce::File& item)
{
    struct stat info = {};
    if (item == juce::File() || ::lstat (pathOf (item), &info) != 0)
        return std::nullopt;

    const auto home = locations::trashFolder();
    if (deviceOf (home) == info.st_dev)
        return TrashPlace { home, {} };
    return volumeTrash (topFolderOf (item, info.st_dev));
}

juce::File moveToTrash (const juce::File& item, const TrashPlace& trash)
{
    if (item == juce::File() || ! safeFile::entryExists (item))
        return {};

    const auto files = trash.folder.getChildFile ("files");
    const auto info = trash.folder.getChildFile ("info");
    if (! makePrivateFolder (files) || ! makePrivateFolder (info))
        return {};

    // Relative to the file system's top folder in its own trash, as the standard asks; absolute at home.
    const auto& base = trash.pathsRelativeTo;
    const auto path = base != juce::File() && item.isAChildOf (base) ? item.getRelativePathFrom (base) : item.getFullPathName();
    const auto content = juce::String ("[Trash Info]\n") + "Path=" + escapedPath (path) + "\n"
                         + "DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    const bool isFolder = item.isDirectory();
    const auto maxNameBytes = juce::jmin (longestName (files), longestName (info) - std::strlen (".trashinfo"));

    for (int n = 1; n < 10000; ++n)
    {
        const auto name = candidateName (item, isFolder, n, maxNameBytes);
        const auto infoFile = safeFile::childOf (info, name + ".trashinfo");
        const auto claim = claimName (infoFile, content);
        if (claim == Claim::failed)
            return {};
        if (claim == Claim::taken)
            continue;

        // A rename only, never replacing: a name in files/ without its info file (left by another
        // program) keeps its place, and the item is either here or there, whole.
        const auto target = safeFile::childOf (files, name);
        if (safeFile::renameNoReplace (item, target))
            return target;

        const auto error = errno;
        infoFile.deleteFile();
        if (error == EEXIST || safeFile::entryExists (target))
            continue;
        return {};
    }
    return {};
}

juce::File moveToTrash (const juce::File& item)
{
    if (const auto trash = trashFor (item))
        return moveToTrash (item, *trash);
    return {};
}
} // namespace t318::presets
