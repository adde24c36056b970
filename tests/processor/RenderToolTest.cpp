// The offline renderer, run as users run it.
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run render (const juce::StringArray& args)
{
    juce::StringArray command { T318_RENDER_EXE, "--no-progress" };
    command.addArray (args);
    juce::ChildProcess process;
    Run run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

juce::File writeWav (const juce::File& file, double rate, int channels, int samples)
{
    juce::AudioBuffer<float> audio (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, 0.25f * std::sin (0.03f * (float) i));
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) channels, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, samples);
    return file;
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

class RenderTool : public testing::Test
{
protected:
    juce::File dir = support::home().getChildFile ("render");
    void SetUp() override
    {
        dir.deleteRecursively();
        dir.createDirectory();
    }
};
} // namespace

TEST_F (RenderTool, RendersASignalWithParameterTexts)
{
    const auto out = dir.getChildFile ("demo.wav");
    const auto run = render ({ "demo", out.getFullPathName(), "--seconds", "1", "--set", "cv_t318_ratio_s=3:1", "--set",
                               "cv_t318_trimout_s=-6 dB", "--set", "cv_t318_match_b=yes", "--bits", "32" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("reported latency:")) << run.output;
    EXPECT_TRUE (run.output.contains ("cv_t318_ratio_s (Ratio) = 3:1")) << run.output;
    EXPECT_TRUE (run.output.contains ("cv_t318_trimout_s (Trim Out) = -6.00 dB")) << run.output;
    EXPECT_TRUE (run.output.contains ("cv_t318_match_b (Match) = ON")) << run.output;
    EXPECT_TRUE (run.output.contains ("input  peak")) << run.output;

    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 48000);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_TRUE (dir.findChildFiles (juce::File::findFiles, false, ".*").isEmpty()); // no temporary left
}

TEST_F (RenderTool, ReadsFilesWithAShorterSidechainAndAPreset)
{
    const auto in = writeWav (dir.getChildFile ("in.wav"), 44100.0, 1, 20000);
    const auto key = writeWav (dir.getChildFile ("key.wav"), 44100.0, 2, 5000);
    const auto out = dir.getChildFile ("out.wav");
    const auto run = render ({ in.getFullPathName(), out.getFullPathName(), "--sidechain", key.getFullPathName(), "--set",
                               "cv_t318_scext_b=EXT", "--precision", "double", "--block", "37" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 20000);
}

TEST_F (RenderTool, BadInputEndsWithOneLineAndNoOutput)
{
    const auto in = writeWav (dir.getChildFile ("in.wav"), 44100.0, 2, 4410);
    const auto key48 = writeWav (dir.getChildFile ("key48.wav"), 48000.0, 2, 4800);
    const auto notAudio = dir.getChildFile ("notes.txt");
    notAudio.replaceWithText ("not audio");
    const auto out = dir.getChildFile ("out.wav");

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    const Case cases[] = {
        { { dir.getChildFile ("missing.wav").getFullPathName(), out.getFullPathName() }, "input file not found" },
        { { notAudio.getFullPathName(), out.getFullPathName() }, "cannot read input file" },
        { { in.getFullPathName(), out.getFullPathName(), "--set", "cv_t318_nothing=1" }, "unknown parameter 'cv_t318_nothing'" },
        { { in.getFullPathName(), out.getFullPathName(), "--set", "Trim=1" }, "unknown parameter 'Trim'" },
        { { in.getFullPathName(), dir.getChildFile ("out.mp3").getFullPathName() }, "output must end in .wav, .aif, .aiff or .flac" },
        { { in.getFullPathName(), dir.getChildFile ("out").getFullPathName() }, "output must end in" },
        { { in.getFullPathName(), dir.getChildFile ("out.flac").getFullPathName(), "--bits", "32" },
          "--bits 32 (float) is for WAV output only" },
        { { "--list", in.getFullPathName() }, "--list takes no input or output" },
        { { in.getFullPathName(), out.getFullPathName(), "--set", "cv_t318_ratio_s=loud" }, "cannot read 'loud'" },
        { { in.getFullPathName(), out.getFullPathName(), "--sidechain", key48.getFullPathName() }, "sidechain is at 48000 Hz" },
        { { in.getFullPathName(), out.getFullPathName(), "--preset", notAudio.getFullPathName() }, "not a preset or state file" },
        { { in.getFullPathName(), out.getFullPathName(), "--block", "0" }, "--block must be" },
        { { in.getFullPathName(), dir.getChildFile ("no/such/folder/out.wav").getFullPathName() }, "output folder does not exist" },
        { { "demo" }, "expected an input and an output" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = render (c.args);
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.output.startsWith ("t318-render: error: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << run.output;
        EXPECT_FALSE (out.exists());
        EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles, "out*"), 0);
    }

    // A file already under the output name survives a failed render untouched.
    out.replaceWithText ("keep");
    render ({ in.getFullPathName(), out.getFullPathName(), "--set", "cv_t318_ratio_s=loud" });
    EXPECT_EQ (out.loadFileAsString(), "keep");
}

TEST_F (RenderTool, OutputIsAlignedWithTheInput)
{
    // The renderer compensates the reported latency: an impulse stays where it was.
    const auto out = dir.getChildFile ("impulse.wav");
    const auto run = render ({ "impulse", out.getFullPathName(), "--seconds", "0.5", "--bits", "32", "--set", "cv_t318_os_s=3" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    EXPECT_LE (audio.findMinMax (0, 0, audio.getNumSamples()).getEnd(), 1.0f);
    int peakAt = 0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (std::abs (audio.getSample (0, i)) > std::abs (audio.getSample (0, peakAt)))
            peakAt = i;
    EXPECT_LE (peakAt, 1);
}

TEST_F (RenderTool, SetsParametersByTheNamesHostsShow)
{
    const auto byName = dir.getChildFile ("by-name.wav");
    const auto byId = dir.getChildFile ("by-id.wav");
    const auto named = render ({ "sine", byName.getFullPathName(), "--seconds", "0.5", "--set", "Ratio=3:1", "--set", "Trim Out=-10 dB",
                                 "--set", "stock&drive=Drive", "--set", "SC Mode=FF" });
    ASSERT_EQ (named.exitCode, 0) << named.output;
    for (const char* line : { "cv_t318_ratio_s (Ratio) = 3:1", "cv_t318_trimout_s (Trim Out) = -10.00 dB",
                              "cv_t318_stckdrv_s (Stock&Drive) = Drive", "cv_t318_scmode_s (SC Mode) = FF" })
        EXPECT_TRUE (named.output.contains (line)) << line << "\n" << named.output;

    const auto ids = render ({ "sine", byId.getFullPathName(), "--seconds", "0.5", "--set", "cv_t318_ratio_s=3:1", "--set",
                               "cv_t318_trimout_s=-10 dB", "--set", "cv_t318_stckdrv_s=Drive", "--set", "cv_t318_scmode_s=FF" });
    ASSERT_EQ (ids.exitCode, 0) << ids.output;
    EXPECT_EQ (byName.loadFileAsString(), byId.loadFileAsString());
}

TEST_F (RenderTool, ListsEveryParameterWithItsRangeDefaultAndTexts)
{
    const auto run = render ({ "--list" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto lines = juce::StringArray::fromLines (run.output.trim());
    lines.remove (0);                           // the heading
    ASSERT_EQ (lines.size(), 23) << run.output; // no Gain Reduction outside VST3

    struct Case
    {
        const char* id;
        const char* fragments[3];
    };
    const Case cases[] = {
        { "cv_t318_ratio_s", { "\"Ratio\"", "0 to 5 step 1", "  5 (Linear)  " } },
        { "cv_t318_ratio_s", { "\"Limit\", \"10:1\", \"5:1\", \"3:1\", \"2:1\", \"Linear\"", "", "" } },
        { "cv_t318_trimout_s", { "\"Trim Out\"", "-24 to 12 step 0.01 skew 1.7", "\"-24.00 dB\" .. \"12.00 dB\"" } },
        { "cv_t318_gmmode_b", { "\"GM Mode\"", "off/on", "1 (Transient)" } },
        { "cv_t318_os_s", { "\"OS :Off\", \"OS :1\", \"OS :2\", \"OS :3\"", "", "" } },
    };
    for (const auto& c : cases)
    {
        juce::String line;
        for (const auto& l : lines)
            if (l.startsWith (juce::String (c.id) + " "))
                line = l;
        ASSERT_TRUE (line.isNotEmpty()) << c.id;
        for (const char* fragment : c.fragments)
            EXPECT_TRUE (line.contains (fragment)) << c.id << " lacks " << fragment << "\n" << line;
    }
}

TEST_F (RenderTool, OutputFormatFollowsTheExtension)
{
    struct Case
    {
        const char* name;
        const char* formatName;
    };
    const Case cases[] = { { "out.wav", "WAV" }, { "out.aiff", "AIFF" }, { "out.AIF", "AIFF" }, { "out.flac", "FLAC" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = dir.getChildFile (c.name);
        const auto run = render ({ "sine", out.getFullPathName(), "--seconds", "0.25", "--rate", "44100" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
        ASSERT_NE (reader, nullptr);
        EXPECT_TRUE (reader->getFormatName().startsWith (c.formatName)) << reader->getFormatName();
        EXPECT_EQ (reader->lengthInSamples, 11025);
        EXPECT_EQ (reader->bitsPerSample, 24u);
    }
}
