// Inputs the fuzz targets found to break the product, kept as ordinary tests.
#include "presets/Favourites.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetManager.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/UserSettings.h"
#include "support/Processors.h"
#include "support/TestHome.h"

#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ids = t318::ids;

namespace
{
using support::blockOf;

void restore (t318::PluginProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

struct ChildRun
{
    int exitCode = -1; /**< -1 when it ended on a signal */
    std::string errors;
};

/** Runs a program with raw argument bytes (juce::ChildProcess takes only valid text). */
ChildRun runRaw (const std::vector<std::string>& arguments)
{
    // The pointers borrow the strings in arguments, which the caller keeps alive until runRaw
    // returns. The const_cast is there because posix_spawn takes char* const[].
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back (nullptr);

    int errorPipe[2];
    if (::pipe (errorPipe) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child performs these in the order they were added: stderr becomes the pipe's write end,
    // the child's copy of the read end is closed, and stdout is discarded.
    posix_spawn_file_actions_adddup2 (&actions, errorPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose (&actions, errorPipe[0]);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    ChildRun run;
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path to the program. It
    // returns an error number, with 0 for success.
    const bool started = ::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    ::close (errorPipe[1]);
    if (started)
    {
        char buffer[512];
        // The pipe is drained before waitpid: a child that fills it would block in write and never
        // exit. The read reports the end once no write end is open, which is why the parent has
        // closed its own by now.
        for (ssize_t n; (n = ::read (errorPipe[0], buffer, sizeof (buffer))) > 0;)
            run.errors.append (buffer, static_cast<size_t> (n));
        int status = 0;
        ::waitpid (pid, &status, 0);
        // WEXITSTATUS means something only after a normal exit. An abort from heap corruption
        // therefore gives -1, which cannot be mistaken for a program's own exit code 1.
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }
    ::close (errorPipe[0]);
    return run;
}
} // namespace

// JUCE's fromXml keeps every duplicate attribute: the restore read the first, the next save wrote the
// last, so the settings changed on their way through the host's project.
TEST (FuzzRegression, DuplicateAttributesRestoreAndSaveTheFirstValue)
{
    juce::MemoryBlock binary ("x", 1);
    struct Case
    {
        const char* what;
        juce::String second;
    };
    const Case cases[] = {
        { "plain duplicate", "value=\"1.0\"" },
        { "base64 duplicate", "base64:value=\"" + binary.toBase64Encoding() + "\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
        restore (*p, blockOf ("<T318 cv_t318_vuspeed_inst=\"-50\" cv_t318_vuspeed_inst=\"70\">"
                              "<PARAM id=\""
                              + ids::driveAmount + "\" value=\"12.5\" " + c.second + "/></T318>"));
        EXPECT_EQ (p->getVuSpeed(), -50);
        EXPECT_FLOAT_EQ (p->getTreeState().getRawParameterValue (ids::driveAmount)->load(), 12.5f);

        juce::MemoryBlock preset, host;
        p->getPresetState (preset);
        EXPECT_FALSE (preset.toString().contains (ids::vuSpeedInst)) << "a preset block carries the VU speed";

        p->getStateInformation (host);
        p->setVuSpeed (0);
        restore (*p, host);
        EXPECT_EQ (p->getVuSpeed(), -50);
        EXPECT_FLOAT_EQ (p->getTreeState().getRawParameterValue (ids::driveAmount)->load(), 12.5f);
    }
}

// JUCE's value tree state takes every child naming a parameter, whatever its type, and each copy of a
// repeated id in turn: a not-a-number in any of them reached the parameter (and JUCE's double-to-text).
TEST (FuzzRegression, NoChildNamingAParameterHandsItANonFiniteValue)
{
    const juce::String cases[] = {
        "<PARAM id=\"" + ids::driveAmount + "\" value=\"12.5\"/><PARAM id=\"" + ids::driveAmount + "\" value=\"nan\"/>",
        "<PARAM id=\"" + ids::driveAmount + "\" value=\"12.5\"/><EXTRA id=\"" + ids::driveAmount + "\" value=\"-inf\"/>",
        "<EXTRA id=\"" + ids::driveAmount + "\" value=\"1e300\"/>",
    };
    for (const auto& children : cases)
    {
        SCOPED_TRACE (children.toStdString());
        auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
        restore (*p, blockOf ("<T318>" + children + "</T318>"));
        for (auto* parameter : p->getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue()));
        EXPECT_TRUE (std::isfinite (p->getTreeState().getRawParameterValue (ids::driveAmount)->load()));
    }
}

// A four-byte UTF-8 lead without its continuation bytes made JUCE's conversion of argv write past
// the end of its buffer: the renderer died of heap corruption.
TEST (FuzzRegression, RendererRefusesAnArgumentThatIsNotUtf8)
{
    const auto output = support::home().getChildFile ("not-utf8.wav");
    // A file left by an earlier run would make the last expectation fail.
    output.deleteFile();
    // 0xf0 announces three continuation bytes in the range 0x80 to 0xbf, but the next byte is '0'
    // (0x30). The long tail of zeros gives a faulty conversion plenty to write.
    const auto run = runRaw ({ T318_RENDER_EXE, "demo", output.getFullPathName().toStdString(), "--no-progress", "--seconds", "0.1",
                               "--set", "cv_t318_ratio_s=\xf0" + std::string (4000, '0') });
    // Code 1 is a deliberate refusal; a crash would show as -1 and a completed render as 0.
    EXPECT_EQ (run.exitCode, 1) << run.errors;
    EXPECT_NE (run.errors.find ("UTF-8"), std::string::npos) << run.errors;
    EXPECT_FALSE (output.exists());
}

// JUCE 7.0.5's XML parser loops forever on a processing instruction followed by text inside an
// element. Every reader of outside XML must refuse such text instead of hanging the host. Each case
// runs in a child process that an alarm ends after 20 s.
TEST (FuzzRegression, XmlWithAProcessingInstructionInsideNeverHangs)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const juce::String hangingState = "<T318><PARAM id=\"" + ids::ratio + "\" value=\"3\"/><?x?>text</T318>";
    const auto block = blockOf (hangingState);
    const auto writePreset = [&block] (const juce::File& file) {
        file.getParentDirectory().createDirectory();
        return file.replaceWithData (block.getData(), block.getSize());
    };
    const auto writeText = [] (const juce::File& file, const juce::String& text) {
        file.getParentDirectory().createDirectory();
        return file.replaceWithText (text);
    };
    const juce::String properties = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>";

    struct Case
    {
        const char* what;
        std::function<void()> work;
    };
    const Case cases[] = {
        { "host state", [&] { restore (*support::makeProcessor(), block); } },
        { "Default preset extra",
          [&] {
              const auto folder = support::home().getChildFile ("Lookup");
              writePreset (folder.getChildFile ("Default.T318Preset"));
              t318::PluginProcessor::readDefaultPresetExtra (folder, ids::labelsSetting, "EXTRA");
          } },
        { "preset description",
          [&] {
              const auto file = support::home().getChildFile ("Hang.T318Preset");
              writePreset (file);
              t318::presets::readPresetDescription (file);
              t318::presets::writePresetDescription (file, "note");
          } },
        { "preset load",
          [&] {
              auto p = support::makeProcessor();
              const auto file = p->getPresetsFolder().getChildFile ("Hang.T318Preset");
              writePreset (file);
              t318::presets::PresetManager (*p).loadPresetFile (file);
          } },
        { "settings file",
          [&] {
              writeText (t318::locations::userSettingsFile(), properties + "<?x?>text</PROPERTIES>");
              t318::UserSettings::read();
              t318::UserSettings::writeIoMeterMode (2);
          } },
        { "settings value saved again",
          [&] {
              writeText (t318::locations::userSettingsFile(),
                         properties + "<VALUE name=\"other\" val=\"&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;\"/></PROPERTIES>");
              t318::UserSettings::writeIoMeterMode (2);
          } },
        { "favourites file",
          [&] {
              writeText (t318::locations::favouritesFile(), properties + "<?x?>text</PROPERTIES>");
              t318::presets::Favourites favourites;
              favourites.add (juce::File ("/p/Snare.T318Preset"));
              favourites.flush();
          } },
        { "favourite saved again",
          [&] {
              writeText (t318::locations::favouritesFile(),
                         properties + "<VALUE name=\"favoritePresets\" val=\"&lt;a&gt;\"/></PROPERTIES>");
              t318::presets::Favourites favourites;
              favourites.add (juce::File ("/p/a<?x?>b</a>"));
              favourites.flush();
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        support::wipeHome();
        EXPECT_EXIT (
            {
                ::alarm (20);
                c.work();
                std::_Exit (0);
            },
            testing::ExitedWithCode (0), "");
    }
}

// A host's text entry of "nan" read as NaN, which passes the range's clamp and reaches the parameter.
TEST (FuzzRegression, NotANumberTextGivesAValueInRange)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    for (auto* parameter : p->getParameters())
        for (const auto* text : { "nan", "-nan", "NaN dB" })
        {
            // The result is normalised, so 0 to 1 is the right range whatever units the parameter
            // shows.
            const auto value = parameter->getValueForText (text);
            // Every comparison with NaN is false, so this check catches NaN without a separate
            // test.
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (64) << " reads '" << text << "' as " << value;
        }
}

// JUCE's single-line writer (copyXmlToBinary) dereferences a null line end for an element that
// follows text: rewriting the description of such a file crashed.
TEST (FuzzRegression, DescriptionOfAPresetWithStrayTextIsWritten)
{
    support::wipeHome();
    const auto file = support::home().getChildFile ("Stray.T318Preset");
    const auto block = blockOf ("<T318>stray<PARAM id=\"" + ids::ratio
                                + "\" value=\"3\"><X a=\"1\"/></PARAM>"
                                  "<EXTRA id=\""
                                + ids::presetName + "\" value=\"Stray\" padding=\"" + juce::String::repeatedString ("x", 80)
                                + "\"/></T318>");
    ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));

    ASSERT_TRUE (t318::presets::writePresetDescription (file, "note"));
    EXPECT_EQ (t318::presets::readPresetDescription (file), "note");
    const auto xml = t318::presets::readPresetXml (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", ids::ratio), nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", ids::presetName), nullptr);
}

// Clearing the description removed only the first description child; a second one then showed.
TEST (FuzzRegression, ClearingADescriptionClearsEveryCopy)
{
    support::wipeHome();
    const auto file = support::home().getChildFile ("Twice.T318Preset");
    const auto note = [] (const char* text) { return "<EXTRA id=\"" + ids::presetNote + "\" value=\"" + text + "\"/>"; };
    // The parameter separates the two notes, so clearing has to search all the children and not
    // just the neighbours of the first match.
    const auto block = blockOf ("<T318>" + note ("first") + "<PARAM id=\"" + ids::ratio + "\" value=\"3\"/>" + note ("second") + "</T318>");
    ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));

    ASSERT_TRUE (t318::presets::writePresetDescription (file, {}));
    EXPECT_EQ (t318::presets::readPresetDescription (file), juce::String());
    const auto xml = t318::presets::readPresetXml (file);
    // An emptied file would also read as having no description; the parse and the surviving
    // parameter rule that out.
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", ids::ratio), nullptr);
}
