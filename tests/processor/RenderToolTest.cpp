// The offline renderer, run as users run it.
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// The result of one run. An exit code of -1 means that the program never started, a value none of
// the tests accepts.
struct Run
{
    int exitCode = -1;
    juce::String output;
};

// Passes the arguments as a list and not through a shell, so spaces in values such as "-6 dB" need
// no quoting. Standard output and errors arrive in one string, which is why the tests can look for
// either kind of message in it.
Run render (const juce::StringArray& args)
{
    juce::StringArray command { T318_RENDER_EXE, "--no-progress" };
    command.addArray (args);
    juce::ChildProcess process;
    Run run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // Reads until the program closes its output, and only then waits. The other way round, a
    // program that fills the pipe would block on writing while this side waits for it to end.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// Writes the same sine to each channel as 24-bit samples, at a quarter of full scale. The step of
// 0.03 radians per sample is about 210 Hz at 44.1 kHz.
juce::File writeWav (const juce::File& file, double rate, int channels, int samples)
{
    juce::AudioBuffer<float> audio (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, 0.25f * std::sin (0.03f * (float) i));
    // JUCE's output stream appends to a file that exists, so an old one would leave its bytes in
    // front of the new header.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the released stream. It completes the header and closes the file when
    // it is destroyed on return, so the caller can use the file at once.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) channels, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, samples);
    return file;
}

// Gives null when the file is no readable WAV, so callers assert on the reader before using it.
// The final true has the stream deleted if opening fails.
std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

/** The renderer run without --no-progress, through `script` so that its stderr is a terminal. */
Run renderOnATerminal (const juce::StringArray& args)
{
    // The whole command reaches script as one string that a shell splits again, so each argument
    // is put in single quotes. This holds for arguments that contain no single quote themselves.
    juce::StringArray quoted { juce::String (T318_RENDER_EXE).quoted ('\'') };
    for (const auto& a : args)
        quoted.add (a.quoted ('\''));
    juce::ChildProcess process;
    Run run;
    // With -e, script returns the exit code of the command it ran, which is what the caller
    // checks. The record script keeps of the session goes to /dev/null.
    if (! process.start (juce::StringArray { "script", "-qfec", quoted.joinIntoString (" "), "/dev/null" }))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** A WAV file's bytes chunk by chunk, so that a test can write any header, true or not. */
struct WavImage
{
    // The defaults form a true header: 2 channels of 24 bits take 6 bytes a frame. A test that
    // changes the channels or bits must set blockAlign too, unless the mismatch is what it wants
    // to test.
    int formatTag = 1, channels = 2, bits = 24, blockAlign = 6;
    juce::uint32 rate = 44100;
    int frames = 3160;                 /**< 18960 bytes of samples at 24-bit stereo */
    juce::int64 claimedDataBytes = -1; /**< the data chunk's size field; -1 for the bytes it holds */
    // Leaving out a chunk or putting data first breaks the structure while the remaining chunks
    // stay correct.
    bool format = true, data = true, dataFirst = false;
    juce::String extraChunk; /**< a chunk after the data that claims 4096 bytes and holds 4 */
    bool rf64 = false;       /**< RF64: sizes in a ds64 chunk, the data chunk's own size field all ones */

    // Builds the format fields first, then the chunks in the chosen order, and last the outer
    // header, which needs the finished body's size.
    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream fmt, body;
        fmt.writeShort ((short) formatTag);
        fmt.writeShort ((short) channels);
        fmt.writeInt ((int) rate);
        // The byte rate follows from the two fields, 44100 * 6 = 264600 by default, so it agrees
        // with them even when a test changes the rate.
        fmt.writeInt ((int) rate * blockAlign);
        fmt.writeShort ((short) blockAlign);
        fmt.writeShort ((short) bits);
        // Writes the claimed size when it is zero or more, and the real size otherwise. The
        // content is written in full either way, so a false claim changes the header and nothing
        // else.
        const auto chunk = [&body] (const char* id, const void* content, size_t size, juce::int64 claimed) {
            body.write (id, 4);
            body.writeInt ((int) (juce::uint32) (claimed >= 0 ? claimed : (juce::int64) size));
            body.write (content, size);
            // RIFF chunks start at even offsets. The filler byte isn't counted in the chunk's size
            // field.
            if (size & 1)
                body.writeByte (0);
        };
        juce::MemoryBlock samples ((size_t) (frames * juce::jmax (1, blockAlign)));
        // A fixed pattern that passes through all 256 byte values, so the samples are neither
        // silent nor different from run to run.
        for (size_t i = 0; i < samples.getSize(); ++i)
            samples[i] = (char) (i * 37);
        const auto dataBytes = claimedDataBytes >= 0 ? claimedDataBytes : (juce::int64) samples.getSize();
        if (rf64)
        {
            juce::MemoryOutputStream ds64;
            ds64.writeInt64 (4 + 36 + 24 + 8 + (juce::int64) samples.getSize() + 8); // the RIFF size
            ds64.writeInt64 (dataBytes);
            ds64.writeInt64 (dataBytes / juce::jmax (1, blockAlign));
            ds64.writeInt (0); // no table
            chunk ("ds64", ds64.getData(), ds64.getDataSize(), -1);
        }
        const auto dataSizeField = rf64 ? (juce::int64) 0xffffffff : claimedDataBytes;
        if (dataFirst && data)
            chunk ("data", samples.getData(), samples.getSize(), dataSizeField);
        if (format)
            chunk ("fmt ", fmt.getData(), fmt.getDataSize(), -1);
        if (! dataFirst && data)
            chunk ("data", samples.getData(), samples.getSize(), dataSizeField);
        // Comes last in the file, so its claim of 4096 bytes runs past the end.
        if (extraChunk.isNotEmpty())
            chunk (extraChunk.toRawUTF8(), "abcd", 4, 4096);

        juce::MemoryOutputStream file;
        file.write (rf64 ? "RF64" : "RIFF", 4);
        // Counts "WAVE" and the chunks as really written: by default 4 + 24 + 8 + 18960 = 18996.
        // The outer size thus stays true when the data chunk's claim is false, and the refusal has
        // one cause.
        file.writeInt (rf64 ? -1 : (int) body.getDataSize() + 4);
        file.write ("WAVE", 4);
        file.write (body.getData(), body.getDataSize());
        return file.getMemoryBlock();
    }
};

/** An AIFF file's bytes, likewise. */
struct AiffImage
{
    int channels = 2, bits = 16;
    // The COMM chunk states the first number and the sound data is sized by the second, so a test
    // can make them disagree.
    juce::uint32 claimedFrames = 3160, frames = 3160;
    double rate = 44100.0;
    juce::String compression; /**< empty for AIFF, else AIFC with this type */
    bool sound = true;

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream comm, body;
        comm.writeShortBigEndian ((short) channels);
        comm.writeIntBigEndian ((int) claimedFrames);
        comm.writeShortBigEndian ((short) bits);
        int exponent = 0; // 80-bit extended: 16383 + e, then the mantissa with its leading one at bit 63
        const double mantissa = std::frexp (rate, &exponent);
        // frexp returns a fraction from 0.5 up to 1, so its exponent is one higher than the power
        // of the leading bit. 44100 is about 0.673 * 2^16, which gives 16383 + 15 = 16398.
        comm.writeShortBigEndian ((short) (rate > 0.0 ? 16383 + exponent - 1 : 0));
        comm.writeInt64BigEndian ((juce::int64) std::ldexp (mantissa, 64));
        // Only AIFC has these fields. They lengthen the COMM chunk from 18 to 24 bytes.
        if (compression.isNotEmpty())
        {
            comm.write (compression.toRawUTF8(), 4);
            comm.writeByte (0);
            comm.writeByte (0); // empty Pascal name, padded
        }
        // AIFF sizes are big-endian, unlike WAV's. No filler byte is written, so each chunk must
        // have an even length: a test with mono 8-bit samples would need an even number of frames.
        const auto chunk = [&body] (const char* id, const juce::MemoryBlock& data) {
            body.write (id, 4);
            body.writeIntBigEndian ((int) data.getSize());
            body.write (data.getData(), data.getSize());
        };
        chunk ("COMM", comm.getMemoryBlock());
        if (sound)
        {
            juce::MemoryOutputStream ssnd;
            // The offset and block size that precede the samples in an SSND chunk, both zero here.
            // They are part of the chunk's size but not of the sound.
            ssnd.writeIntBigEndian (0);
            ssnd.writeIntBigEndian (0);
            // Sized from the real frame count: 3160 frames of 2 channels at 16 bits are 12640
            // bytes.
            for (juce::uint32 i = 0; i < frames * (juce::uint32) (channels * bits / 8); ++i)
                ssnd.writeByte ((char) (i * 37));
            chunk ("SSND", ssnd.getMemoryBlock());
        }
        juce::MemoryOutputStream file;
        file.write ("FORM", 4);
        file.writeIntBigEndian ((int) body.getDataSize() + 4);
        file.write (compression.isNotEmpty() ? "AIFC" : "AIFF", 4);
        file.write (body.getData(), body.getDataSize());
        return file.getMemoryBlock();
    }
};

// Replaces the whole content, so a name can be used again for a shorter image without leaving old
// bytes behind it.
juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

/** A FLAC file of a 24-bit stereo sine, one second at 48 kHz. */
juce::File writeFlac (const juce::File& file)
{
    // Real encoded audio, because a FLAC stream can't be put together field by field as the images
    // above are. Tests then cut or damage the result.
    juce::AudioBuffer<float> audio (2, 48000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 48000; ++i)
            audio.setSample (ch, i, 0.25f * std::sin (0.03f * (float) i));
    file.deleteFile();
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (file.createOutputStream().release(), 48000.0, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, 48000);
    return file;
}

/** The samples of a 32-bit float WAV. */
juce::AudioBuffer<float> readSamples (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    // An empty buffer stands for an unreadable file, so a caller that checks the number of samples
    // fails there.
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// Gives each test an empty folder. It is cleared before a test and not after it, so leftovers of
// an interrupted run can't count as output, and the files of a failed test stay there to be looked
// at.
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
    // Each value is given in a form people type, and the checks below expect it back in the
    // parameter's own wording: "-6 dB" returns as "-6.00 dB" and "yes" as "ON".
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
    // One second at the renderer's default rate of 48 kHz, with no samples added for latency.
    EXPECT_EQ (reader->lengthInSamples, 48000);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_TRUE (dir.findChildFiles (juce::File::findFiles, false, ".*").isEmpty()); // no temporary left
}

TEST_F (RenderTool, ReadsFilesWithAShorterSidechainAndAPreset)
{
    // The key differs from the input in channels and length. The output has to follow the input in
    // both: mono and 20000 samples, though the key ends after 5000.
    const auto in = writeWav (dir.getChildFile ("in.wav"), 44100.0, 1, 20000);
    const auto key = writeWav (dir.getChildFile ("key.wav"), 44100.0, 2, 5000);
    const auto out = dir.getChildFile ("out.wav");
    // A block of 37 doesn't divide the input: 540 blocks cover 19980 samples and leave 20 for a
    // last short one.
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
    // A tenth of a second like the input, so the sample rate is what sets the two apart.
    const auto key48 = writeWav (dir.getChildFile ("key48.wav"), 48000.0, 2, 4800);
    const auto notAudio = dir.getChildFile ("notes.txt");
    notAudio.replaceWithText ("not audio");
    const auto out = dir.getChildFile ("out.wav");

    // Exit statuses: 1 bad usage or settings, 3 an input file refused, 4 an output that cannot be written.
    struct Case
    {
        juce::StringArray args;
        const char* message;
        int status;
    };
    // Each case has one thing wrong, so the expected message can't be displaced by another
    // complaint. The status depends on where the fault lies: a bad --preset file counts as a
    // refused input, for instance, and a missing output folder as an output that can't be written.
    const Case cases[] = {
        { { dir.getChildFile ("missing.wav").getFullPathName(), out.getFullPathName() }, "input file not found", 3 },
        { { notAudio.getFullPathName(), out.getFullPathName() }, "cannot read input file", 3 },
        { { in.getFullPathName(), out.getFullPathName(), "--set", "cv_t318_nothing=1" }, "unknown parameter 'cv_t318_nothing'", 1 },
        { { in.getFullPathName(), out.getFullPathName(), "--set", "Trim=1" }, "unknown parameter 'Trim'", 1 },
        { { in.getFullPathName(), dir.getChildFile ("out.mp3").getFullPathName() }, "output must end in .wav, .aif, .aiff or .flac", 1 },
        { { in.getFullPathName(), dir.getChildFile ("out").getFullPathName() }, "output must end in", 1 },
        { { in.getFullPathName(), dir.getChildFile ("out.flac").getFullPathName(), "--bits", "32" },
          "--bits 32 (float) is for WAV output only",
          1 },
        { { "--list", in.getFullPathName() }, "--list takes no input or output", 1 },
        { { in.getFullPathName(), out.getFullPathName(), "--set", "cv_t318_ratio_s=loud" }, "cannot read 'loud'", 1 },
        { { in.getFullPathName(), out.getFullPathName(), "--sidechain", key48.getFullPathName() }, "sidechain is at 48000 Hz", 3 },
        { { in.getFullPathName(), out.getFullPathName(), "--preset", notAudio.getFullPathName() }, "not a preset or state file", 3 },
        { { in.getFullPathName(), out.getFullPathName(), "--block", "0" }, "--block must be", 1 },
        { { "sine", out.getFullPathName(), "--rate", "44100.5" }, "--rate must be a whole number of Hz from 8000 to 768000", 1 },
        { { "sine", out.getFullPathName(), "--rate", "7999" }, "--rate must be a whole number of Hz from 8000 to 768000", 1 },
        { { "sine", out.getFullPathName(), "--tail", "-1" }, "--tail must be between 0 and 60 seconds", 1 },
        { { in.getFullPathName(), dir.getChildFile ("no/such/folder/out.wav").getFullPathName() }, "output folder does not exist", 4 },
        { { in.getFullPathName(), dir.getFullPathName() }, "output is a folder", 4 },
        { { "demo" }, "expected an input and an output", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = render (c.args);
        EXPECT_EQ (run.exitCode, c.status);
        EXPECT_TRUE (run.output.startsWith ("t318-render: error: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        // Trimming removes the final line break, so any that is left would mean a second line of
        // output.
        EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << run.output;
        EXPECT_FALSE (out.exists());
        // Also catches outputs under the other names used in the table, such as out.mp3 and
        // out.flac.
        EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles, "out*"), 0);
    }

    // A file already under the output name survives a failed render untouched.
    out.replaceWithText ("keep");
    // The ratio text can't be read, which the table above shows to fail, but this time the output
    // file is already there.
    render ({ in.getFullPathName(), out.getFullPathName(), "--set", "cv_t318_ratio_s=loud" });
    EXPECT_EQ (out.loadFileAsString(), "keep");
}

TEST_F (RenderTool, BadFilesAreRefusedBeforeRenderingWithOneLineNamingFileAndProblem)
{
    // Headers that lie, rates no converter makes, formats the reader would misread: each refused with
    // exit status 3 before a sample renders (a render of what some of them claim would take minutes).
    const auto out = dir.getChildFile ("out.wav");
    // Starts from a correct image and applies the case's change to it, so the file differs from
    // one that renders in that respect alone.
    const auto wav = [] (auto change) {
        WavImage image;
        change (image);
        return image.bytes();
    };
    const auto aiff = [] (auto change) {
        AiffImage image;
        change (image);
        return image.bytes();
    };
    // Keeps the first three fifths. The header is intact and still promises 48000 samples, so the
    // loss shows only when the audio is compared with that promise.
    const auto truncatedFlac = [this] {
        juce::MemoryBlock flac;
        writeFlac (dir.getChildFile ("whole.flac")).loadFileAsData (flac);
        flac.setSize (flac.getSize() * 3 / 5);
        return flac;
    };
    const auto damagedFlac = [this] {
        juce::MemoryBlock flac;
        writeFlac (dir.getChildFile ("whole.flac")).loadFileAsData (flac);
        // Inverts 64 bytes in the middle of the file. The header and the length stay right, so the
        // damage can be found only by decoding that far.
        for (size_t i = flac.getSize() / 2; i < flac.getSize() / 2 + 64; ++i)
            flac[i] = (char) ~flac[i];
        return flac;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* message;
    };
    const Case cases[] = {
        { "huge-claim.wav", wav ([] (WavImage& w) { w.claimedDataBytes = 0x7ffffff0; }),
          "its data chunk claims 2147483632 bytes of samples but the file holds only 18960 bytes after the chunk's header" },
        { "80MB-claim.wav", wav ([] (WavImage& w) { w.claimedDataBytes = 80000000; }), "its data chunk claims 80000000 bytes of samples" },
        { "50MHz.wav", wav ([] (WavImage& w) { w.rate = 50000000; }), "its sample rate of 50000000 Hz is outside 8000 to 768000 Hz" },
        { "1Hz.wav", wav ([] (WavImage& w) { w.rate = 1; }), "its sample rate of 1 Hz is outside 8000 to 768000 Hz" },
        { "7999Hz.wav", wav ([] (WavImage& w) { w.rate = 7999; }), "its sample rate of 7999 Hz is outside" },
        { "2MHz.wav", wav ([] (WavImage& w) { w.rate = 2000000; }), "its sample rate of 2000000 Hz is outside" },
        { "7bit.wav", wav ([] (WavImage& w) { w.bits = 7, w.blockAlign = 1; }), "7-bit samples are not supported" },
        { "double.wav", wav ([] (WavImage& w) { w.formatTag = 3, w.bits = 64, w.blockAlign = 16; }),
          "64-bit float samples are not supported" },
        { "adpcm.wav", wav ([] (WavImage& w) { w.formatTag = 2; }), "its sample format (WAV format tag 0x2) is not supported" },
        { "no-data.wav", wav ([] (WavImage& w) { w.data = false; }), "it has no data chunk" },
        { "no-format.wav", wav ([] (WavImage& w) { w.format = false; }), "it has no format (fmt) chunk" },
        { "data-first.wav", wav ([] (WavImage& w) { w.dataFirst = true; }), "its data chunk comes before its format chunk" },
        { "empty.wav", wav ([] (WavImage& w) { w.frames = 0; }), "it holds no samples" },
        { "3ch.wav", wav ([] (WavImage& w) { w.channels = 3, w.blockAlign = 9; }),
          "it has 3 channels; only mono and stereo are supported" },
        { "align.wav", wav ([] (WavImage& w) { w.blockAlign = 4; }),
          "its block alignment of 4 bytes does not match 2 channels of 24-bit samples" },
        { "long-list.wav", wav ([] (WavImage& w) { w.extraChunk = "LIST"; }),
          "its 'LIST' chunk claims 4096 bytes, beyond the end of the file" },
        { "short.wav", juce::MemoryBlock ("RIFF", 4), "it is not a WAV, AIFF or FLAC file" },
        { "frames-claim.aiff", aiff ([] (AiffImage& a) { a.claimedFrames = 100000; }),
          "its COMM chunk claims 100000 sample frames but its sound data holds only 3160" },
        { "1Hz.aiff", aiff ([] (AiffImage& a) { a.rate = 1.0; }), "its sample rate of 1 Hz is outside 8000 to 768000 Hz" },
        { "12bit.aiff", aiff ([] (AiffImage& a) { a.bits = 12; }), "12-bit samples are not supported" },
        { "ulaw.aiff", aiff ([] (AiffImage& a) { a.compression = "ulaw"; }), "its compression type 'ulaw' is not supported" },
        { "no-sound.aiff", aiff ([] (AiffImage& a) { a.sound = false; }), "it has no sound data (SSND) chunk" },
        { "truncated.flac", truncatedFlac(), "its header claims 48000 samples but only " },
        { "damaged.flac", damagedFlac(), "its audio is damaged: " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeBytes (dir.getChildFile (c.name), c.bytes);
        // Each file is tried in both roles, since the message has to say which one it was. For the
        // sidechain round the main input is a generated sine, which can't fail by itself.
        for (const bool asSidechain : { false, true })
        {
            const auto run = asSidechain ? render ({ "sine", out.getFullPathName(), "--sidechain", file.getFullPathName() })
                                         : render ({ file.getFullPathName(), out.getFullPathName() });
            const auto line = run.output.trim();
            EXPECT_EQ (run.exitCode, 3);
            EXPECT_TRUE (line.startsWith ("t318-render: error: cannot read " + juce::String (asSidechain ? "sidechain" : "input") + " file "
                                          + file.getFullPathName() + ": "))
                << line;
            // The messages are fragments, because some cases go on with figures that depend on the
            // encoder, such as how many samples of the cut FLAC can still be decoded.
            EXPECT_TRUE (line.contains (c.message)) << line;
            EXPECT_EQ (line.indexOfChar ('\n'), -1) << line;
            EXPECT_FALSE (out.exists());
        }
    }

    // The same headers told true render: the tests above refuse what is wrong, not the format.
    for (const auto& good :
         { wav ([] (WavImage&) {}), wav ([] (WavImage& w) { w.rate = 8000; }), wav ([] (WavImage& w) { w.rate = 768000; }),
           aiff ([] (AiffImage&) {}), aiff ([] (AiffImage& a) { a.compression = "sowt"; }) })
    {
        // The AIFF images are written under this .wav name too and must still render, so the
        // format has to be recognised by content and not by extension. The rates 8000 and 768000
        // are the limits themselves, which are allowed.
        const auto file = writeBytes (dir.getChildFile ("good.wav"), good);
        const auto run = render ({ file.getFullPathName(), out.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        out.deleteFile();
    }
    // The file that was cut and damaged above renders when whole, so those refusals were due to
    // the damage.
    const auto flac = render ({ writeFlac (dir.getChildFile ("whole.flac")).getFullPathName(), out.getFullPathName() });
    EXPECT_EQ (flac.exitCode, 0) << flac.output;
}

TEST_F (RenderTool, OutputFormatsAreCheckedAgainstTheirLimitsBeforeRendering)
{
    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // FLAC can state a rate in tens of Hz up to 65535 of them, so 655360 is just too high, and
    // 100001 is no multiple of ten. The AIFF case asks for 768000 * 3600 = 2764800000 frames,
    // which exceeds 2 GiB even at one byte a frame.
    const Case cases[] = {
        { { "sine", "out.flac", "--rate", "700000", "--seconds", "1" }, "a FLAC output cannot be written at 700000 Hz" },
        { { "sine", "out.flac", "--rate", "655360", "--seconds", "1" }, "a FLAC output cannot be written at 655360 Hz" },
        { { "sine", "out.flac", "--rate", "100001", "--seconds", "1" }, "a FLAC output cannot be written at 100001 Hz" },
        // hours of rendering, were it not refused first
        { { "silence", "out.aiff", "--rate", "768000", "--seconds", "3600" }, "an AIFF output holds at most 2 GiB of samples" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        auto args = c.args;
        // The table holds bare names, and each is turned into a path in the test's folder.
        args.set (1, dir.getChildFile (args[1]).getFullPathName());
        const auto run = render (args);
        // A format's limits count as an output that can't be written, not as bad usage, although
        // the rate comes from an option.
        EXPECT_EQ (run.exitCode, 4);
        EXPECT_TRUE (run.output.trim().startsWith ("t318-render: error: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        // Refusing must come before any file is created, temporary ones included.
        EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
    }
    // The largest FLAC rate there is, and one above 65535 Hz in steps of 10, render.
    for (const char* rate : { "655350", "88200" })
        EXPECT_EQ (render ({ "sine", dir.getChildFile ("ok.flac").getFullPathName(), "--rate", rate, "--seconds", "0.05" }).exitCode, 0);
}

TEST_F (RenderTool, TheFirstInputSampleComesOutFirstWithTheSettingsGain)
{
    // An impulse at sample 0 comes out at once at the gain the settings give: no fade-in, nothing lost.
    // The reference is the same impulse half a second into a file, long after every start-up ramp, with as
    // much after it as the 24000 samples compared.
    const auto late = dir.getChildFile ("late.wav");
    {
        // The inner block ends the writer's life, which completes the header before the renderer
        // reads the file. The impulse sits at 24064, so the file runs just long enough to compare
        // 24000 samples from there on.
        juce::AudioBuffer<float> audio (2, 24064 + 24000);
        audio.clear();
        audio.setSample (0, 24064, 1.0f);
        audio.setSample (1, 24064, 1.0f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (late.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    struct Case
    {
        const char* what;
        juce::StringArray settings;
        double gainDb; /**< against the late impulse rendered at the defaults */
    };
    // The gain is what Trim Out alone should do to the reference: -12 dB is a factor of about
    // 0.251, and 6 dB one of about 1.995.
    const Case cases[] = {
        { "wet, Trim Out -12 dB", { "--set", "Trim Out=-12 dB" }, -12.0 },
        { "wet, Trim Out +6 dB, OS 3", { "--set", "Trim Out=6 dB", "--set", "cv_t318_os_s=3" }, 6.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto first = dir.getChildFile ("first.wav"), reference = dir.getChildFile ("reference.wav");
        juce::StringArray args { "impulse", first.getFullPathName(), "--seconds", "0.5", "--bits", "32" };
        args.addArray (c.settings);
        ASSERT_EQ (render (args).exitCode, 0);
        juce::StringArray referenceArgs { late.getFullPathName(), reference.getFullPathName(), "--bits", "32" };
        // Settings come in pairs of "--set" and value. Trim Out is left out of the reference
        // because its gain is applied by calculation below; the oversampling setting is kept, as
        // its filters shape the impulse.
        for (int i = 0; i < c.settings.size(); i += 2)
            if (! c.settings[i + 1].startsWith ("Trim Out"))
                referenceArgs.addArray ({ c.settings[i], c.settings[i + 1] });
        ASSERT_EQ (render (referenceArgs).exitCode, 0);

        const auto out = readSamples (first), ref = readSamples (reference);
        ASSERT_EQ (out.getNumSamples(), 24000);
        const double gain = std::pow (10.0, c.gainDb / 20.0);
        const float peak = ref.getMagnitude (0, ref.getNumSamples());
        int peakAt = 0;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            // The strict comparison keeps the first of several equal peaks.
            if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peakAt)))
                peakAt = i;
            // Compares sample by sample from the onset in both files. The tolerance is a millionth
            // of the reference's peak, so it scales with the signal level.
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_NEAR (out.getSample (ch, i), gain * ref.getSample (ch, 24064 + i), 1.0e-6 * peak) << ch << ", " << i;
        }
        EXPECT_LE (peakAt, 1); // oversampling's filters may put the peak one sample after the onset
        // The very first sample must already carry more than half the expected peak, which a
        // fade-in would prevent.
        EXPECT_GT (std::abs (out.getSample (0, 0)), 0.5f * (float) gain * peak);
    }

    // All dry: the impulse itself, at unity, and nothing else.
    const auto dry = dir.getChildFile ("dry.wav");
    // Mix counts the dry share, so 100 is the input alone and not the compressed signal.
    ASSERT_EQ (render ({ "impulse", dry.getFullPathName(), "--seconds", "0.1", "--bits", "32", "--set", "Mix=100" }).exitCode, 0);
    const auto out = readSamples (dry);
    EXPECT_EQ (out.getSample (0, 0), 1.0f);
    // Covers samples 1 to 4799, the rest of the 0.1 seconds, and accepts nothing but exact
    // silence.
    EXPECT_EQ (out.getMagnitude (1, 4800 - 1), 0.0f);
}

TEST_F (RenderTool, ATailRendersOnAfterTheInput)
{
    const auto plain = dir.getChildFile ("plain.wav"), tailed = dir.getChildFile ("tailed.wav");
    ASSERT_EQ (render ({ "demo", plain.getFullPathName(), "--seconds", "0.25", "--bits", "32" }).exitCode, 0);
    const auto run = render ({ "demo", tailed.getFullPathName(), "--seconds", "0.25", "--bits", "32", "--tail", "0.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("tail: 24000 samples after the input's end")) << run.output;
    const auto a = readSamples (plain), b = readSamples (tailed);
    // A quarter of a second at 48 kHz is 12000 samples, and the half-second tail adds 24000 to
    // give 36000.
    ASSERT_EQ (a.getNumSamples(), 12000);
    ASSERT_EQ (b.getNumSamples(), 36000);
    // Compared for exact equality: asking for a tail may not change a single sample before the
    // input's end.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << ", " << i;
    // Looks at the first 50 ms after the input's end. Plain silence appended to the file would
    // fail here.
    EXPECT_GT (b.getMagnitude (12000, 2400), 0.0f); // the programme's last notes ring on into the tail
}

TEST_F (RenderTool, ShowsProgressOnATerminalOnly)
{
    // Twenty seconds at 96 kHz and the highest oversampling take over a second: long enough for the line.
    const auto out = dir.getChildFile ("long.wav");
    const juce::StringArray args { "noise", out.getFullPathName(), "--seconds", "20", "--rate", "96000", "--set", "cv_t318_os_s=3" };
    const auto terminal = renderOnATerminal (args);
    ASSERT_EQ (terminal.exitCode, 0) << terminal.output;
    EXPECT_TRUE (terminal.output.contains ("t318-render: ") && terminal.output.contains ("% ") && terminal.output.contains ("real time"))
        << terminal.output;
    EXPECT_TRUE (terminal.output.contains ("output peak")) << terminal.output;

    // Started without the render helper, which would add --no-progress. The missing progress line
    // must come from the renderer noticing that its output is a pipe.
    juce::StringArray piped { T318_RENDER_EXE };
    piped.addArray (args);
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (piped, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    // Read to the end before waiting, as in the render helper, so that a full pipe can't hold the
    // program up.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    EXPECT_EQ (process.getExitCode(), 0u);
    EXPECT_FALSE (output.contains ("real time")) << output;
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
    // The highest sample may not exceed the impulse's own height of 1.
    EXPECT_LE (audio.findMinMax (0, 0, audio.getNumSamples()).getEnd(), 1.0f);
    int peakAt = 0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (std::abs (audio.getSample (0, i)) > std::abs (audio.getSample (0, peakAt)))
            peakAt = i;
    // Output that kept the reported latency would have its peak later by that many samples. One
    // sample is allowed for the filters of the oversampling.
    EXPECT_LE (peakAt, 1);
}

TEST_F (RenderTool, SetsParametersByTheNamesHostsShow)
{
    const auto byName = dir.getChildFile ("by-name.wav");
    const auto byId = dir.getChildFile ("by-id.wav");
    // Uses the display names, which may contain spaces. "stock&drive" is in lower case on purpose:
    // it must still find Stock&Drive.
    const auto named = render ({ "sine", byName.getFullPathName(), "--seconds", "0.5", "--set", "Ratio=3:1", "--set", "Trim Out=-10 dB",
                                 "--set", "stock&drive=Drive", "--set", "SC Mode=FF" });
    // The report lists the IDs next to the names, so the lines below show which parameter each
    // name was resolved to.
    ASSERT_EQ (named.exitCode, 0) << named.output;
    for (const char* line : { "cv_t318_ratio_s (Ratio) = 3:1", "cv_t318_trimout_s (Trim Out) = -10.00 dB",
                              "cv_t318_stckdrv_s (Stock&Drive) = Drive", "cv_t318_scmode_s (SC Mode) = FF" })
        EXPECT_TRUE (named.output.contains (line)) << line << "\n" << named.output;

    // The same four settings by ID, in the same order and with the same values.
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
    // Leaves one line for each parameter, so the count that follows is the number of parameters.
    lines.remove (0);                           // the heading
    ASSERT_EQ (lines.size(), 23) << run.output; // no Gain Reduction outside VST3

    struct Case
    {
        const char* id;
        const char* fragments[3];
    };
    // Ratio appears twice because its fragments don't fit in one case. Stepped parameters list
    // each of their texts, while a fine range such as Trim Out shows just the texts at its two
    // ends.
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
        // Searches for the ID followed by a space, so that one ID can't match the start of a
        // longer one.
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
    // The short form in capitals checks that the extension is recognised whatever its case.
    const Case cases[] = { { "out.wav", "WAV" }, { "out.aiff", "AIFF" }, { "out.AIF", "AIFF" }, { "out.flac", "FLAC" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = dir.getChildFile (c.name);
        const auto run = render ({ "sine", out.getFullPathName(), "--seconds", "0.25", "--rate", "44100" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // JUCE picks the formats to try by the file's extension and then parses the content, so a
        // reader is returned only when the two agree.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
        ASSERT_NE (reader, nullptr);
        EXPECT_TRUE (reader->getFormatName().startsWith (c.formatName)) << reader->getFormatName();
        // A quarter of a second at 44.1 kHz is 11025 samples, and no format may pad the length.
        EXPECT_EQ (reader->lengthInSamples, 11025);
        // No --bits was given, so 24 is the renderer's default for all three formats.
        EXPECT_EQ (reader->bitsPerSample, 24u);
    }
}
