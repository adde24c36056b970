#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace t318
{
/** A small per-user store in JUCE's properties XML (a PROPERTIES element with one VALUE element per key,
    attributes name and val), read and written as juce::PropertiesFile does, but safely and shared:
    - every change re-reads the file right before it and applies only itself (under a lock on the
      store's folder), so two instances or two processes never lose each other's changes;
    - the file is read within the XML reader's limits and written through safeFile, so a full disk
      leaves it whole;
    - a file that cannot be parsed is set aside beside it under a new name (never overwritten) and the
      user is told once, through StoreNotices. */
class PropertiesStore
{
public:
    /** The keys and values of a store, in file order. */
    class Values
    {
    public:
        juce::String get (const juce::String& key, const juce::String& fallback = {}) const;
        bool contains (const juce::String& key) const;
        void set (const juce::String& key, const juce::String& value);
        bool operator== (const Values& other) const;
        bool operator!= (const Values& other) const { return ! operator== (other); }

    private:
        friend class PropertiesStore;
        struct Entry
        {
            juce::String key, value;
            std::shared_ptr<const juce::XmlElement> element; /**< a value another writer stored as XML, kept as it was */
        };
        std::vector<Entry> entries;
    };

    /** noticeTitle and whatItHolds word the message when the file is set aside ("Favorites", "favorites file");
        a file larger than maxBytes cannot be read. */
    PropertiesStore (juce::File file, juce::String noticeTitle, juce::String whatItHolds, size_t maxBytes = defaultMaxBytes);

    static constexpr size_t defaultMaxBytes = 4 * 1024 * 1024;

    const juce::File& getFile() const noexcept { return file; }

    /** The stored values; none when the file is missing, cannot be read or was set aside. */
    Values read() const;

    /** Re-reads the file, applies the change and writes the result. False when the file could not be
        written, or could not be read and so must not be replaced: it is then left as it was. The values
        now stored (changed or not) go to stored when given. */
    bool update (const std::function<void (Values&)>& change, Values* stored = nullptr) const;

    /** The file's bytes as JUCE's PropertiesFile writes them (header line, CR LF, lines wrapped at 60 columns). */
    static juce::MemoryBlock toBytes (const Values& values);

private:
    enum class Reading
    {
        ok,
        missing,
        unparsable, /**< set aside when found */
        unreadable  /**< could not be read (permissions, an I/O error): left alone and never replaced */
    };

    Reading load (Values& values) const;
    /** Under the folder lock: reads, and sets an unparsable file aside. */
    Reading loadSettingAside (Values& values) const;

    juce::File file;
    juce::String noticeTitle, whatItHolds;
    size_t maxBytes;
};

/** Messages about the user's files that have no window of their own to appear in (a store set aside
    while the processor was being built): the editor takes and shows them. Any thread. */
struct StoreNotices
{
    struct Notice
    {
        juce::String title, text;
    };

    static void post (Notice notice);
    static std::vector<Notice> take();
    static bool anyPending() noexcept;
};
} // namespace t318
