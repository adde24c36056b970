/*
 * Lists, walks, copies and deletes folder trees through POSIX calls. forEachName reads the raw
 * names, list turns them into classified entries, and walk, copyTree and removeTree are built on
 * list. Each of these three keeps its own list of folders still to do instead of recursing, so
 * deep trees do not use up the stack. The walk and the copy also remember device and inode
 * numbers, so a folder reached by two paths is entered once.
 */
#include "processor/FolderWalk.h"

#include "processor/SafeFile.h"
#include "processor/Utf8.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace t318::folderWalk
{
namespace
{
using Kind = Entry::Kind;

// Looks the name up relative to the open folder, without resolving the folder's path again. A name
// that has vanished since it was read counts as other.
Kind kindOf (int folderFd, const char* name)
{
    struct stat info = {};
    if (::fstatat (folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::other;
    if (S_ISREG (info.st_mode))
        return Kind::file;
    if (S_ISDIR (info.st_mode))
        return Kind::folder;
    // The second call follows the link and overwrites info with its destination. A dangling link
    // fails here and a link to a folder is not a regular file, so both end up as other.
    if (S_ISLNK (info.st_mode) && ::fstatat (folderFd, name, &info, 0) == 0 && S_ISREG (info.st_mode))
        return Kind::linkedFile;
    return Kind::other;
}

/** Calls each for every name in the folder but "." and ".."; false when the folder cannot be read. */
template <typename Each>
bool forEachName (const juce::File& folder, Each&& each)
{
    // O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir (fd);
    // On success the stream owns the descriptor and closedir closes it; only after a failure must
    // it be closed by hand.
    if (dir == nullptr)
    {
        ::close (fd);
        return false;
    }
    while (const auto* entry = ::readdir (dir))
    {
        const char* name = entry->d_name;
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;
        // The callback ends the loop by returning false; the folder was still readable, so the
        // result stays true.
        if (! each (::dirfd (dir), name))
            break;
    }
    ::closedir (dir);
    return true;
}
} // namespace

std::vector<Entry> list (const juce::File& folder)
{
    std::vector<Entry> entries;
    if (folder == juce::File())
        return entries;

    forEachName (folder, [&] (int fd, const char* name) {
        // The name is checked before JUCE sees it; an ill-formed one is left alone.
        if (const auto text = utf8::toString (name, std::strlen (name)))
            entries.push_back ({ safeFile::childOf (folder, *text), kindOf (fd, name) });
        return true;
    });
    return entries;
}

bool hasAnyEntry (const juce::File& folder)
{
    bool any = false;
    // The first name settles the answer. Names are not decoded here, so an ill-formed one counts
    // too.
    forEachName (folder, [&any] (int, const char*) {
        any = true;
        return false;
    });
    return any;
}

void walk (const juce::File& folder, const std::function<void (const Entry&)>& visit, int maxDepth)
{
    std::set<std::pair<dev_t, ino_t>> onTheWay; // folders met before: a bind mount may loop without a link
    std::vector<std::pair<juce::File, int>> pending { { folder, 0 } };

    while (! pending.empty())
    {
        // A copy, not a reference: pop_back destroys the element it came from.
        const auto [current, depth] = pending.back();
        pending.pop_back();

        struct stat info = {};
        // Checked when a folder is taken up, not when it was queued, so one that visit has removed
        // or replaced by a link is skipped. The starting folder passes the same test.
        if (::lstat (current.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode)
            || ! onTheWay.insert ({ info.st_dev, info.st_ino }).second)
            continue;

        auto entries = list (current);
        // Sorted, so that a walk visits the same files in the same order on every run.
        std::sort (entries.begin(), entries.end(),
                   [] (const Entry& a, const Entry& b) { return a.file.getFullPathName() < b.file.getFullPathName(); });
        // Pushed in reverse because the next folder is taken from the back: a, b, c go in as c, b,
        // a and a comes out first. With maxDepth 0 the folder's direct entries are visited but no
        // subfolder is opened.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->isFolder() && depth < maxDepth)
                pending.push_back ({ it->file, depth + 1 });
        for (const auto& entry : entries)
            visit (entry);
    }
}

juce::Array<juce::File> filesBelow (const juce::File& folder)
{
    juce::Array<juce::File> files;
    walk (folder, [&files] (const Entry& entry) {
        if (entry.isFile())
            files.add (entry.file);
    });
    return files;
}
bool copyTree (const juce::File& source, const juce::File& target)
{
    struct stat info = {};
    if (::lstat (source.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) || safeFile::entryExists (target))
        return false;
    // mkdir fails if something has appeared at target since the check above, so the copy is not
    // merged into an existing folder.
    if (::mkdir (target.getFullPathName().toRawUTF8(), 0777) != 0)
        return false;

    // The target's own identity joins the folders met, so a copy into the source itself would stop there.
    std::set<std::pair<dev_t, ino_t>> met { { info.st_dev, info.st_ino } };
    if (::lstat (target.getFullPathName().toRawUTF8(), &info) == 0)
        met.insert ({ info.st_dev, info.st_ino });

    std::vector<std::tuple<juce::File, juce::File, int>> pending { { source, target, 0 } };
    bool ok = true;
    while (ok && ! pending.empty())
    {
        const auto [from, to, depth] = pending.back();
        pending.pop_back();
        for (const auto& entry : list (from))
        {
            const auto destination = safeFile::childOf (to, entry.file.getFileName());
            if (entry.isFile())
            {
                ok = safeFile::copyToNew (entry.file, destination);
            }
            else if (entry.isFolder())
            {
                if (::lstat (entry.file.getFullPathName().toRawUTF8(), &info) != 0 || ! met.insert ({ info.st_dev, info.st_ino }).second
                    || depth >= 64)
                    continue;
                ok = ::mkdir (destination.getFullPathName().toRawUTF8(), 0777) == 0;
                if (ok && ::lstat (destination.getFullPathName().toRawUTF8(), &info) == 0)
                    met.insert ({ info.st_dev, info.st_ino });
                pending.push_back ({ entry.file, destination, depth + 1 });
            }
            // Leaves the inner loop only; the outer loop then ends on the same flag.
            if (! ok)
                break;
        }
    }

    // This call created the target itself, so the clean-up does not reach a folder that was there
    // before.
    if (! ok)
        removeTree (target);
    return ok;
}

bool removeTree (const juce::File& folder)
{
    struct stat info = {};
    if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return true;
    if (! S_ISDIR (info.st_mode))
        return ::unlink (folder.getFullPathName().toRawUTF8()) == 0;

    // Children first: folders are collected on the way down and removed deepest first.
    std::vector<juce::File> folders { folder };
    bool ok = true;
    // Indexed because the vector grows, and may move, inside the loop. Parents always stand before
    // their children: root, a, b, a/x is later removed as a/x, b, a, root.
    for (size_t i = 0; i < folders.size() && i < 100000; ++i)
    {
        for (const auto& entry : list (folders[i]))
        {
            // Links of either kind are not folders here, so they are unlinked themselves. With ok
            // tested last, the remaining entries are still deleted after one failure.
            if (entry.isFolder())
                folders.push_back (entry.file);
            else
                ok = ::unlink (entry.file.getFullPathName().toRawUTF8()) == 0 && ok;
        }
    }
    // rmdir takes only empty folders, so a name that list skipped keeps its folder and the folders
    // above it, and the result is false.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        ok = ::rmdir (it->getFullPathName().toRawUTF8()) == 0 && ok;
    return ok;
}
} // namespace t318::folderWalk
