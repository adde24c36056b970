// The smoke pass of the fuzz targets, run by ctest with the ordinary build: every seed of a target's
// corpus, then a few thousand deterministic mutations of them, through the target's entry point.
// Also writes the seed corpora with the product's own code (--write-seeds).
#include "FuzzSupport.h"
#include "Seeds.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// Each target's LLVMFuzzerTestOneInput, renamed at compile time.
extern "C" int stateFuzzOne (const uint8_t*, size_t);
extern "C" int preset_filesFuzzOne (const uint8_t*, size_t);
extern "C" int settings_filesFuzzOne (const uint8_t*, size_t);
extern "C" int parameter_textFuzzOne (const uint8_t*, size_t);
extern "C" int audio_filesFuzzOne (const uint8_t*, size_t);
extern "C" int file_namesFuzzOne (const uint8_t*, size_t);
extern "C" int xml_documentsFuzzOne (const uint8_t*, size_t);

namespace
{
// Pairs the name that --target must match exactly with the entry point to call; the name also ends
// the crash file's name.
struct Target
{
    const char* name;
    int (*fuzzOne) (const uint8_t*, size_t);
};

// A new target needs its declaration above, a row here and its name in the text of usage().
const Target targets[] = {
    { "state", stateFuzzOne },
    { "preset_files", preset_filesFuzzOne },
    { "settings_files", settings_filesFuzzOne },
    { "parameter_text", parameter_textFuzzOne },
    { "audio_files", audio_filesFuzzOne },
    { "file_names", file_namesFuzzOne },
    { "xml_documents", xml_documentsFuzzOne },
};

using Bytes = std::string;

//==============================================================================
// What runs now, for the crash report: a signal handler may only use what is already in memory.
const Bytes* currentInput = nullptr;
// Fixed arrays, so onCrash needs no allocation. snprintf cuts a long text but still ends it with a
// zero, and the zero initialiser makes strlen valid before anything is set.
char currentLabel[512] = {};
char crashPath[512] = {};

// write() may take fewer bytes than it was given, so the loop goes on from where it stopped; an
// error or a zero return ends it quietly.
void writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t> (written);
    }
}

void onCrash (int signal)
{
    const char head[] = "\nt318_fuzz_smoke: crashed on ";
    writeAll (STDERR_FILENO, head, sizeof (head) - 1);
    writeAll (STDERR_FILENO, currentLabel, ::strlen (currentLabel));
    // Null whenever no target is running; then the label alone is reported and no file is written.
    if (currentInput != nullptr)
    {
        const int fd = ::open (crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
        {
            writeAll (fd, currentInput->data(), currentInput->size());
            ::close (fd);
            const char saved[] = "; the input is saved as ";
            writeAll (STDERR_FILENO, saved, sizeof (saved) - 1);
            writeAll (STDERR_FILENO, crashPath, ::strlen (crashPath));
        }
    }
    writeAll (STDERR_FILENO, "\n", 1);
    // With the default action restored first, the raise does not enter this handler again, and the
    // process ends by the original signal, which its parent can see.
    std::signal (signal, SIG_DFL);
    std::raise (signal);
}

//==============================================================================
/** Deterministic mutations in the spirit of libFuzzer's: bit flips, special bytes, truncations,
    insertions, erasures, copies and dictionary tokens. */
class Mutator
{
public:
    Mutator (std::uint32_t seed, std::vector<Bytes> dictionary) : random (seed), tokens (std::move (dictionary))
    {
        // These follow the dictionary's own tokens, so the list is never empty and indexing it
        // with below (tokens.size()) is valid even without a dictionary.
        for (const char* token : { "0", "-1", "nan", "inf", "-inf", "1e39", "-1e39", "1e-45", "2147483648", "-2147483649", "<", ">", "\"",
                                   "&", "\xc3", "\xf0\x9f" })
            tokens.emplace_back (token);
    }

    // Works on its own copy, so the caller's seed stays as it was. One to four steps are applied,
    // each to the result of the one before.
    Bytes mutate (Bytes input)
    {
        for (auto steps = 1 + below (4); steps > 0; --steps)
            mutateOnce (input);
        return input;
    }

private:
    // Gives 0 to n - 1. For n == 0 it returns 0 without drawing a number, so callers that index
    // must check for emptiness themselves.
    size_t below (size_t n) { return n == 0 ? 0 : static_cast<size_t> (random()) % n; }

    void mutateOnce (Bytes& b)
    {
        static constexpr unsigned char special[] = {
            0x00, 0xff, 0x7f, 0x80, '<', '>', '"', '&', '/', '\n', '=', '9', '-', 0xc3, 0xe2, 0xf0
        };
        switch (below (9))
        {
            case 0:
                // On an empty string index 0 is the terminator, which must not be overwritten,
                // hence this check in the cases that change a byte in place.
                if (! b.empty())
                    b[below (b.size())] ^= static_cast<char> (1 << below (8));
                break;
            case 1:
                if (! b.empty())
                    b[below (b.size())] = static_cast<char> (random());
                break;
            case 2:
                if (! b.empty())
                    b[below (b.size())] = static_cast<char> (special[below (sizeof (special))]);
                break;
            // The + 1 lets the length stay whole or fall to zero: 10 bytes become 0 to 10. Later
            // steps can therefore meet an empty input.
            case 3: b.resize (below (b.size() + 1)); break;
            case 4:
            {
                Bytes run (1 + below (16), '\0');
                for (auto& c : run)
                    c = static_cast<char> (random());
                b.insert (below (b.size() + 1), run);
                break;
            }
            case 5: b.insert (below (b.size() + 1), tokens[below (tokens.size())]); break;
            case 6:
            {
                const auto& token = tokens[below (tokens.size())];
                const auto at = below (b.size() + 1);
                // The replaced range is clipped at the end, so the input can grow: "abcd" with
                // "-inf" at 3 becomes "abc-inf", and at == size appends.
                b.replace (at, token.size(), token);
                break;
            }
            case 7:
                if (! b.empty())
                    b.erase (below (b.size()), 1 + below (32));
                break;
            default:
            {
                if (b.empty())
                    break;
                const auto from = below (b.size());
                // substr makes a separate copy, clipped at the end of the input, so the insertion
                // below cannot disturb what it inserts.
                const auto chunk = b.substr (from, 1 + below (64));
                b.insert (below (b.size() + 1), chunk);
                break;
            }
        }
    }

    std::mt19937 random;
    std::vector<Bytes> tokens;
};

/** The quoted tokens of a libFuzzer dictionary (\", \\ and \xNN escapes). */
std::vector<Bytes> readDictionary (const juce::File& file)
{
    std::vector<Bytes> tokens;
    juce::StringArray lines;
    file.readLines (lines);
    for (const auto& line : lines)
    {
        const auto utf8 = line.toStdString();
        // The token lies between the first and the last quote, so a name before it is ignored and
        // inner escaped quotes stay inside. A line with no quote or just one is skipped.
        const auto open = utf8.find ('"'), close = utf8.rfind ('"');
        if (open == std::string::npos || close <= open)
            continue;
        Bytes token;
        for (auto i = open + 1; i < close; ++i)
        {
            // Tested before the general escape, which would turn \x3c into the text x3c. i + 3 <
            // close keeps both digits inside the quotes; adding 3, plus the loop's own step,
            // passes all four characters, leaving the single byte '<'.
            if (utf8[i] == '\\' && i + 1 < close && utf8[i + 1] == 'x' && i + 3 < close)
            {
                token += static_cast<char> (std::stoi (utf8.substr (i + 2, 2), nullptr, 16));
                i += 3;
            }
            else if (utf8[i] == '\\' && i + 1 < close)
                token += utf8[++i];
            else
                token += utf8[i];
        }
        tokens.push_back (token);
    }
    return tokens;
}

int usage()
{
    std::fprintf (stderr, "usage: t318_fuzz_smoke --target NAME --corpus DIR [--dict FILE] [--mutations N] [--seconds S]\n"
                          "       t318_fuzz_smoke --write-seeds DIR\n"
                          "targets: state preset_files settings_files parameter_text audio_files file_names xml_documents\n");
    return 2;
}

// Returns 1 without seeds, otherwise 0 once the runs have come back; what fuzzOne returns is not
// looked at.
int runSmoke (const Target& target, const juce::File& corpus, const juce::File& dictionary, int mutations, double seconds)
{
    juce::Array<juce::File> seedFiles = corpus.findChildFiles (juce::File::findFiles, false);
    // Directory order is not fixed, and the mutation number picks the seed by position, so sorting
    // keeps the same pairing from run to run.
    std::sort (seedFiles.begin(), seedFiles.end());
    std::vector<Bytes> seeds;
    for (const auto& file : seedFiles)
    {
        juce::MemoryBlock block;
        if (file.loadFileAsData (block))
            seeds.emplace_back (static_cast<const char*> (block.getData()), block.getSize());
    }
    // Besides failing on an empty or mistaken folder, this keeps the modulo by seeds.size() below
    // from dividing by zero.
    if (seeds.empty())
    {
        std::fprintf (stderr, "t318_fuzz_smoke: no seeds in %s\n", corpus.getFullPathName().toRawUTF8());
        return 1;
    }

    // Built before the handlers are installed, because the handler cannot safely build a path
    // itself. It is absolute, so a later change of working directory does not move it.
    std::snprintf (
        crashPath, sizeof (crashPath), "%s",
        juce::File::getCurrentWorkingDirectory().getChildFile ("smoke-crash-" + juce::String (target.name)).getFullPathName().toRawUTF8());
    for (const int signal : { SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL })
        std::signal (signal, onCrash);

    const auto run = [&target] (const Bytes& input) {
        // Only the address is kept, so the input must outlive the call. A temporary from mutate()
        // does, as it lives to the end of the full expression, and the pointer is cleared before
        // that.
        currentInput = &input;
        target.fuzzOne (reinterpret_cast<const uint8_t*> (input.data()), input.size());
        currentInput = nullptr;
    };

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); };

    // Seeds all run whatever the time limit, but their time counts towards it, since the clock has
    // already started.
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        std::snprintf (currentLabel, sizeof (currentLabel), "seed %s", seedFiles[static_cast<int> (i)].getFileName().toRawUTF8());
        run (seeds[i]);
    }

    // The fixed seed repeats the same sequence for the same corpus and dictionary; the time limit
    // only decides how far it gets.
    Mutator mutator (318, dictionary.existsAsFile() ? readDictionary (dictionary) : std::vector<Bytes> {});
    int done = 0;
    // The clock is read between inputs, so a slow one can overrun the limit. With --mutations 0
    // only the seeds run.
    for (; done < mutations && elapsed() < seconds; ++done)
    {
        // Takes the seeds in turn, always from their original bytes: with 5 seeds, mutation 7
        // starts from seed 2.
        const auto from = static_cast<size_t> (done) % seeds.size();
        // Set before mutate() is called, so a crash inside the mutator is reported under the right
        // number too.
        std::snprintf (currentLabel, sizeof (currentLabel), "mutation %d of seed %s", done,
                       seedFiles[static_cast<int> (from)].getFileName().toRawUTF8());
        run (mutator.mutate (seeds[from]));
    }

    std::printf ("%s: %d seeds and %d mutations in %.2f s\n", target.name, static_cast<int> (seeds.size()), done, elapsed());
    return 0;
}

int run (const juce::StringArray& args)
{
    const auto valueOf = [&args] (const char* option) {
        // An option that is absent and one that ends the command line both give an empty string,
        // as StringArray returns one for an index out of range.
        return args.indexOf (option) >= 0 ? args[args.indexOf (option) + 1] : juce::String();
    };
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // Takes precedence: with this option present, --target and the rest are ignored.
    if (args.contains ("--write-seeds"))
    {
        if (valueOf ("--write-seeds").isEmpty())
            return usage();
        // getChildFile resolves a relative path against the working directory and takes an
        // absolute one as it is.
        const auto root = cwd.getChildFile (valueOf ("--write-seeds"));
        t318::fuzz::writeSeeds (root);
        std::printf ("seeds written below %s\n", root.getFullPathName().toRawUTF8());
        return 0;
    }

    const auto name = valueOf ("--target");
    const auto corpus = valueOf ("--corpus");
    // An unknown name or an empty corpus option matches no row and falls through to the usage
    // text.
    for (const auto& target : targets)
        if (name == target.name && corpus.isNotEmpty())
            return runSmoke (target, cwd.getChildFile (corpus),
                             valueOf ("--dict").isEmpty() ? juce::File() : cwd.getChildFile (valueOf ("--dict")),
                             valueOf ("--mutations").isEmpty() ? 3000 : valueOf ("--mutations").getIntValue(),
                             valueOf ("--seconds").isEmpty() ? 60.0 : valueOf ("--seconds").getDoubleValue());
    return usage();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const int result = run (args);

    // The targets keep JUCE and their processors for the whole process: leave without static destructors.
    std::fflush (stdout);
    // Has to be called by hand before _Exit, which runs neither destructors nor atexit handlers;
    // the flush above is there because _Exit need not write out buffered output.
    t318::fuzz::Environment::removeHome();
    std::_Exit (result);
}
