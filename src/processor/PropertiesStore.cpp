/*
 * Reads and rewrites a small key and value file that several instances may share. A plain read
 * takes no lock; the folder is locked only to move an unparsable file away or to make a change.
 * update() hands the caller's function values freshly read under that lock and replaces the file
 * only if they come back different. Messages about moved files wait in a list shared by the whole
 * process until someone takes them.
 */
#include "processor/PropertiesStore.h"

#include "processor/SafeFile.h"
#include "processor/SafeXml.h"

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace t318
{
namespace
{
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const juce::Identifier nameAttribute { "name" }, valueAttribute { "val" };

/** Limits for a store: a long favourites list fits many times over. */
safeXml::Limits storeLimits (size_t maxBytes)
{
    safeXml::Limits limits;
    limits.maxBytes = maxBytes;
    limits.acceptIllFormedUtf8 = false; // this product writes UTF-8 only: anything else is another file
    limits.onlyWhatJuceReads = true;    // older versions, and JUCE's Standalone for its own file, read it with JUCE
    return limits;
}

/** An exclusive lock on the store's folder (flock): the read, change and write of one instance is never
    interleaved with another's. Waits at most a second; a folder that cannot be locked (a network file
    system) is worked on without, as a single instance would. */
class FolderLock
{
public:
    // flock belongs to the open file description, not the process. As each FolderLock opens the
    // folder itself, two instances inside one process also exclude each other.
    explicit FolderLock (const juce::File& folder) : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd < 0)
            return;
        // 200 tries with 5 ms between them make the one-second limit; LOCK_NB keeps a single try
        // from blocking beyond it.
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                return;
            // Held by another (EWOULDBLOCK) or interrupted by a signal (EINTR) is worth another
            // try; other errors would only repeat.
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            juce::Thread::sleep (5);
        }
    }

    ~FolderLock()
    {
        if (fd >= 0)
            ::close (fd); // releases the lock
    }

private:
    const int fd;
    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};

// noticesLock guards the list. noticesPending is changed only under it, but can be read without
// it.
std::mutex noticesLock;
std::vector<StoreNotices::Notice> notices;
std::atomic<bool> noticesPending { false };
} // namespace

//==============================================================================
juce::String PropertiesStore::Values::get (const juce::String& key, const juce::String& fallback) const
{
    // Keys are unique, as load() and set() both replace an existing entry, so the first match is
    // the only one. The fallback stands for an absent key, not for an empty value.
    for (const auto& entry : entries)
        if (entry.key == key)
            return entry.value;
    return fallback;
}

bool PropertiesStore::Values::contains (const juce::String& key) const
{
    for (const auto& entry : entries)
        if (entry.key == key)
            return true;
    return false;
}

void PropertiesStore::Values::set (const juce::String& key, const juce::String& value)
{
    for (auto& entry : entries)
    {
        if (entry.key == key)
        {
            // Setting a value drops XML stored under the key, even when the text is equal:
            // toBytes() prefers the element and would otherwise write the old content again.
            // Replacing in place keeps the file order.
            if (entry.value != value || entry.element != nullptr)
                entry = { key, value, nullptr };
            return;
        }
    }
    entries.push_back ({ key, value, nullptr });
}

// Order counts: the same pairs in another order are unequal. Stored XML is compared through its
// text in value.
bool PropertiesStore::Values::operator== (const Values& other) const
{
    if (entries.size() != other.entries.size())
        return false;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key != other.entries[i].key || entries[i].value != other.entries[i].value)
            return false;
    return true;
}

//==============================================================================
PropertiesStore::PropertiesStore (juce::File f, juce::String title, juce::String what, size_t maximumBytes)
    : file (std::move (f)),
      noticeTitle (std::move (title)),
      whatItHolds (std::move (what)),
      maxBytes (maximumBytes)
{
}

PropertiesStore::Reading PropertiesStore::load (Values& values) const
{
    values = {};
    const auto limits = storeLimits (maxBytes);
    juce::MemoryBlock bytes;
    // A folder or an oversized file in the store's place counts as unparsable and so gets moved
    // aside. A failed read does not, as the content may be perfectly good.
    switch (safeFile::read (file, limits.maxBytes, bytes))
    {
        case safeFile::ReadResult::missing: return Reading::missing;
        case safeFile::ReadResult::failed: return Reading::unreadable;
        case safeFile::ReadResult::notAFile:
        case safeFile::ReadResult::tooLarge: return Reading::unparsable;
        case safeFile::ReadResult::ok: break;
    }
    if (bytes.isEmpty())
        return Reading::ok; // what an interrupted older writer left: no values, nothing to keep

    const auto xml = safeXml::parse (bytes.getData(), bytes.getSize(), limits);
    if (xml == nullptr || ! xml->hasTagName (fileTag))
        return Reading::unparsable;

    // As PropertiesFile reads it: a later VALUE of the same name replaces an earlier one.
    for (const auto* element : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto key = element->getStringAttribute (nameAttribute);
        if (key.isEmpty())
            continue;
        Values::Entry entry { key, {}, nullptr };
        // A child element wins over the val attribute. It is copied because the parsed document
        // ends with this method; copies of Values then share that one element.
        if (const auto* child = element->getFirstChildElement())
        {
            entry.value = child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
            entry.element = std::make_shared<const juce::XmlElement> (*child);
        }
        else
        {
            entry.value = element->getStringAttribute (valueAttribute);
        }

        // The later value takes the earlier one's position: a=1, b=2, a=3 loads as a=3, b=2.
        bool replaced = false;
        for (auto& existing : values.entries)
            if (existing.key == key)
            {
                existing = entry;
                replaced = true;
            }
        if (! replaced)
            values.entries.push_back (std::move (entry));
    }
    return Reading::ok;
}

// The caller must hold the folder lock. After a successful move the result is missing, not
// unparsable, which lets update() write a new file.
PropertiesStore::Reading PropertiesStore::loadSettingAside (Values& values) const
{
    const auto reading = load (values);
    if (reading != Reading::unparsable)
        return reading;

    // Kept beside it under a name no file has yet, so that nothing the user had is ever overwritten.
    for (int n = 1; n < 200; ++n)
    {
        // For a store named x the names tried are x.unreadable, then x.unreadable-2 to
        // x.unreadable-99, then random hex endings for the last hundred tries.
        const auto suffix = n == 1    ? juce::String()
                            : n < 100 ? "-" + juce::String (n)
                                      : "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable" + suffix);
        if (safeFile::entryExists (aside))
            continue;
        if (! safeFile::renameNoReplace (file, aside))
        {
            if (safeFile::entryExists (aside))
                continue; // taken meanwhile
            // The file is still in place, so unreadable is returned to keep update() from
            // replacing it.
            return Reading::unreadable;
        }
        StoreNotices::post ({ noticeTitle, "Couldn't read the " + whatItHolds + ". It was set aside as '" + aside.getFileName() + "'." });
        values = {};
        return Reading::missing;
    }
    return Reading::unreadable;
}

PropertiesStore::Values PropertiesStore::read() const
{
    Values values;
    // No lock is needed here: safeFile::replace renames a finished file into place, so a reader
    // gets the old content or the new, never a mixture.
    if (load (values) != Reading::unparsable)
        return values;

    const FolderLock lock (file.getParentDirectory());
    // Loaded again under the lock, since another instance may have moved or replaced the file
    // after the first look.
    loadSettingAside (values);
    return values;
}

bool PropertiesStore::update (const std::function<void (Values&)>& change, Values* stored) const
{
    const auto folder = file.getParentDirectory();
    // The folder must exist before the lock, which opens it.
    if (! safeFile::createFolders (folder))
        return false;

    const FolderLock lock (folder);
    Values before;
    const auto reading = loadSettingAside (before);
    // Filled before anything can fail further down, so the caller learns what was read even when
    // nothing is written.
    if (stored != nullptr)
        *stored = before;
    if (reading == Reading::unreadable)
        return false; // never replace what could not be read

    auto after = before;
    // Runs with the folder locked. Calling update() from inside it on a store in the same folder
    // would wait out the full second.
    change (after);
    if (after == before)
        return true; // nothing to write (and a missing file is not created for nothing)

    const auto bytes = toBytes (after);
    if (! safeFile::replace (file, bytes))
        return false;
    // Only after the write succeeded; on failure stored keeps the values from before the change.
    if (stored != nullptr)
        *stored = std::move (after);
    return true;
}

juce::MemoryBlock PropertiesStore::toBytes (const Values& values)
{
    juce::XmlElement document (fileTag);
    for (const auto& entry : values.entries)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, entry.key);
        // The new element belongs to the document, so the entry's shared one is copied rather than
        // handed over.
        if (entry.element != nullptr)
            element->addChildElement (new juce::XmlElement (*entry.element));
        else
            element->setAttribute (valueAttribute, entry.value);
    }

    juce::MemoryBlock bytes;
    {
        // The stream may grow the block beyond what is written and trims it when destroyed, so it
        // must end before bytes is returned.
        juce::MemoryOutputStream out (bytes, false);
        document.writeTo (out, juce::XmlElement::TextFormat());
    }
    return bytes;
}

//==============================================================================
void StoreNotices::post (Notice notice)
{
    const std::lock_guard<std::mutex> guard (noticesLock);
    notices.push_back (std::move (notice));
    noticesPending = true;
}

std::vector<StoreNotices::Notice> StoreNotices::take()
{
    // List and flag are emptied under one lock, so a notice posted meanwhile is either in this
    // result or still pending. Each notice goes to one caller only.
    const std::lock_guard<std::mutex> guard (noticesLock);
    noticesPending = false;
    return std::exchange (notices, {});
}

// Cheap enough to poll, but only a hint: another thread may take the notices first, and take()
// then returns an empty list.
bool StoreNotices::anyPending() noexcept { return noticesPending.load(); }
} // namespace t318
