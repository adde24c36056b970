// Fuzz target: names and kinds of entries as the library's folder walks meet them (listing, tree, labels
// sweep, Default search, folder copy, trash), ill-formed UTF-8 and links that loop among them.
// Input: one byte of operations, then entries separated by '\n': a kind byte, then the raw name bytes.
#include "FuzzSupport.h"

#include "presets/PresetExtras.h"
#include "presets/PresetLibrary.h"
#include "presets/Trash.h"
#include "editor/browser/MTreeViewItem.h"
#include "processor/FolderWalk.h"
#include "processor/ParameterIDs.h"
#include "processor/Utf8.h"

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace t318::fuzz;
namespace presets = t318::presets;
namespace fs = std::filesystem;

enum Operation : uint8_t
{
    sweep = 1 << 0,      /**< the labels setting written into every preset */
    copyFolder = 1 << 1, /**< the sub-folder copied beside itself */
    trashOne = 1 << 2,   /**< the first listed preset of the sub-folder moved to the trash */
    noDefault = 1 << 3,  /**< the root holds no Default preset, so the search walks everything */
};

/** What an entry is: the low three bits of its kind byte; bit 7 puts it in the sub-folder. */
enum Kind : uint8_t
{
    presetFile,
    folder,
    linkToRoot,   /**< a loop: the library inside itself */
    linkToParent, /**< a loop one level up */
    danglingLink,
    linkToPreset,
    fifo,
    otherFile
};

struct Fixture
{
    Fixture() : processor (support::makeProcessor()), library (Environment::get().home().getChildFile ("Library"))
    {
        processor->getPresetState (presetBytes);
    }

    std::unique_ptr<t318::PluginProcessor> processor;
    juce::File library;
    juce::MemoryBlock presetBytes;
};

Fixture& fixture()
{
    Environment::get();
    static auto* f = new Fixture(); // never destroyed, like the environment
    return *f;
}

void writeBytes (const std::string& path, const void* data, size_t size)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return;
    ::write (fd, data, size);
    ::close (fd);
}

/** An entry that JUCE must never see: its raw path, what it is, and its bytes when it is a file. */
struct Hidden
{
    bool isFile;
    std::string bytes;
};

std::string contentOf (const std::string& path)
{
    std::string bytes;
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
        bytes.append (buffer, (size_t) n);
    if (fd >= 0)
        ::close (fd);
    return bytes;
}

std::map<std::string, Hidden> illFormedEntries (const std::string& root)
{
    std::map<std::string, Hidden> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator (root, error); ! error && it != fs::recursive_directory_iterator();
         it.increment (error))
    {
        const auto name = it->path().filename().string();
        if (t318::utf8::isValid (name.data(), name.size()))
            continue;
        struct stat info = {};
        const bool isFile = ::lstat (it->path().c_str(), &info) == 0 && S_ISREG (info.st_mode);
        found[it->path().string()] = { isFile, isFile ? contentOf (it->path().string()) : std::string() };
        it.disable_recursion_pending(); // what is below an ill-formed folder is never reached either
    }
    return found;
}

void requireWellFormed (const juce::Array<juce::File>& files, const char* what)
{
    for (const auto& file : files)
    {
        const auto name = file.getFileName();
        require (t318::utf8::isValid (name), juce::String (what) + " gave an ill-formed name");
        require (file.exists() || file.isSymbolicLink(), juce::String (what) + " gave a name that is not there: " + name);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& f = fixture();
    const auto operations = data[0];
    const auto root = f.library.getFullPathName().toStdString();
    std::error_code ignored;
    fs::remove_all (root, ignored);
    fs::remove_all (Environment::get().home().getChildFile (".local/share/Trash").getFullPathName().toStdString(), ignored);
    fs::create_directories (root + "/Sub", ignored);
    if ((operations & noDefault) == 0)
        writeBytes (root + "/Default.T318Preset", f.presetBytes.getData(), f.presetBytes.getSize());

    // The entries: raw bytes as names, never '/' or a zero byte (the file system takes neither).
    const std::string input (reinterpret_cast<const char*> (data + 1), size - 1);
    size_t start = 0;
    for (int count = 0; start < input.size() && count < 64; ++count)
    {
        auto end = input.find ('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const auto entry = input.substr (start, end - start);
        start = end + 1;
        if (entry.size() < 2)
            continue;

        const auto kind = static_cast<uint8_t> (entry[0]);
        std::string name;
        for (const auto c : entry.substr (1, 255))
            if (c != '/' && c != 0)
                name += c;
        if (name.empty() || name == "." || name == "..")
            continue;
        const auto place = (kind & 0x80) != 0 ? root + "/Sub" : root;
        const auto path = place + "/" + name;

        switch (kind & 7)
        {
            case presetFile: writeBytes (path, f.presetBytes.getData(), f.presetBytes.getSize()); break;
            case folder: ::mkdir (path.c_str(), 0755); break;
            case linkToRoot: ::symlink (root.c_str(), path.c_str()); break;
            case linkToParent: ::symlink ("..", path.c_str()); break;
            case danglingLink: ::symlink ("nowhere", path.c_str()); break;
            case linkToPreset: ::symlink ((root + "/Default.T318Preset").c_str(), path.c_str()); break;
            case fifo: ::mkfifo (path.c_str(), 0644); break;
            default: writeBytes (path, name.data(), name.size()); break;
        }
    }
    const auto hiddenBefore = illFormedEntries (root);

    // Every walk of the library, on whatever the input made.
    const auto sub = f.library.getChildFile ("Sub");
    const auto listed = presets::listFolderPresets (sub);
    requireWellFormed (listed, "the preset list");
    requireWellFormed (presets::listFolderPresets (f.library), "the root's preset list");
    requireWellFormed (t318::presets::MTreeViewItem::listedSubFolders (f.library), "the tree");
    requireWellFormed (presets::collectPresetFilesRecursively (f.library), "the labels sweep");
    const auto found = t318::PluginProcessor::findDefaultPreset (f.library);
    require (found == juce::File() || found.existsAsFile(), "the Default search found what is not there");
    t318::presets::installDefaultPreset (*f.processor);

    if ((operations & sweep) != 0)
    {
        const auto written = presets::writeExtrasToPresets (f.library, { { t318::ids::labelsSetting, 1 } });
        requireWellFormed (written.failed, "the labels sweep's failures");
    }
    if ((operations & copyFolder) != 0)
    {
        const auto copy = f.library.getChildFile ("Copy");
        if (t318::folderWalk::copyTree (sub, copy))
            requireWellFormed (t318::folderWalk::filesBelow (copy), "the copy");
    }
    if ((operations & trashOne) != 0 && ! listed.isEmpty())
        presets::moveToTrash (listed.getFirst());

    // Nothing the walks could not name was touched.
    for (const auto& [path, hidden] : hiddenBefore)
    {
        struct stat info = {};
        require (::lstat (path.c_str(), &info) == 0, "an entry with an ill-formed name went away");
        require (! hidden.isFile || contentOf (path) == hidden.bytes, "a file with an ill-formed name changed");
    }

    Environment::pumpMessagesNowAndThen();
    return 0;
}
