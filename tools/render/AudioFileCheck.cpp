/*
 * Checks that a WAV, AIFF or FLAC file can be used and returns its format, rate, channels, bit
 * depth and length, or throws a RenderError naming the file and the problem. checkAudioFile picks
 * the checker from the first twelve bytes, not from the file's extension. The WAV and AIFF
 * checkers hand a visitor to walkChunks, which steps from header to header without reading the
 * samples; the visitor fills in the facts, and the tests that need several chunks follow the walk.
 * FLAC is decoded in full by libFLAC, whose callbacks collect their findings in a FlacScan. A
 * single Refusal is passed down to the checkers and ends the check by throwing.
 */
#include "AudioFileCheck.h"

#include "Renderer.h"

#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstring>

namespace t318::render
{
namespace
{
// Declared ahead of its definition because Refusal::checkRate uses it.
juce::String hertz (double rate);

/** Refusals of one file, each one line naming the file and the problem. */
class Refusal
{
public:
    Refusal (const juce::File& f, const juce::String& r) : file (f), role (r) {}

    // Callers rely on this not returning: checkFlac, for one, goes on to use its decoder right
    // after the null test, with no else branch.
    [[noreturn]] void operator() (const juce::String& problem) const
    {
        throw RenderError (("cannot read " + role + " file " + file.getFullPathName() + ": " + problem).toStdString(),
                           ExitStatus::badInput);
    }

    void checkRate (double rate) const
    {
        // Written as a negated range test so that NaN, which extendedToDouble returns for an
        // unusable rate, is refused too; rate < min || rate > max would let it through.
        if (! (rate >= minSampleRate && rate <= maxSampleRate))
            (*this) ("its sample rate of " + hertz (rate) + " is outside " + juce::String ((int) minSampleRate) + " to "
                     + hertz (maxSampleRate));
    }

    // Also rules out zero channels, which the later divisions by the frame size depend on.
    void checkChannels (int channels) const
    {
        if (channels < 1 || channels > 2)
            (*this) ("it has " + juce::String (channels) + " channels; only mono and stereo are supported");
    }

private:
    juce::File file;
    juce::String role;
};

/** Reads pieces of a file at absolute offsets; a piece past the end reads as missing. */
class Bytes
{
public:
    // Keeps a reference, so the stream must outlive this object. The size is taken once, here.
    explicit Bytes (juce::FileInputStream& s) : stream (s), size (s.getTotalLength()) {}

    juce::int64 fileSize() const noexcept { return size; }

    // All or nothing: a short read counts as failure. In a file of 100 bytes, 8 bytes at offset 96
    // are refused because 104 > 100. It seeks first, so calls may come in any order.
    bool read (juce::int64 offset, void* dest, int numBytes)
    {
        return offset >= 0 && offset + numBytes <= size && stream.setPosition (offset) && stream.read (dest, numBytes) == numBytes;
    }

private:
    juce::FileInputStream& stream;
    juce::int64 size;
};

// Yields four characters whatever the bytes, with '?' for unprintable ones, so an id can go
// straight into a message. Spaces are kept, which is why the format chunk is compared as "fmt "
// with its blank.
juce::String fourCC (const juce::uint8* p)
{
    juce::String text;
    for (int i = 0; i < 4; ++i)
        text << (p[i] >= 0x20 && p[i] < 0x7f ? juce::String::charToString ((juce::juce_wchar) p[i]) : juce::String ("?"));
    return text;
}

juce::String byteCount (juce::int64 bytes) { return juce::String (bytes) + (bytes == 1 ? " byte" : " bytes"); }

juce::String hertz (double rate)
{
    // 44100.0 gives "44100 Hz" and 22050.5 gives "22050.500 Hz". The magnitude test comes before
    // the cast so that a huge rate never overflows the integer; NaN fails the equality and takes
    // the decimal branch.
    return (rate == std::floor (rate) && std::abs (rate) < 1.0e15 ? juce::String ((juce::int64) rate) : juce::String (rate, 3)) + " Hz";
}

/** One chunk header of a RIFF or AIFF file. */
struct Chunk
{
    juce::String id;
    // bodyStart is an absolute file offset; bodySize leaves out the 8-byte header and the pad
    // byte. Both are 64-bit because a body may exceed 4 GB.
    juce::int64 bodyStart = 0, bodySize = 0;
};

/** Walks the chunks from offset to end; calls visit for each, refusing any that claims more than the file holds. */
template <typename Visit>
void walkChunks (Bytes& bytes, const Refusal& refuse, juce::int64 offset, juce::int64 end, bool bigEndian, Visit&& visit)
{
    // Fewer than 8 bytes left cannot hold a header, so such a tail is ignored rather than refused.
    while (offset + 8 <= end)
    {
        juce::uint8 header[8];
        if (! bytes.read (offset, header, 8))
            break;
        Chunk chunk { fourCC (header), offset + 8,
                      (juce::int64) (bigEndian ? juce::ByteOrder::bigEndianInt (header + 4)
                                               : juce::ByteOrder::littleEndianInt (header + 4)) };
        visit (chunk); // may set a real size for a chunk whose header cannot hold it (RF64's data)
        // Measured after visit, which may have replaced bodySize, and against the whole file
        // rather than end.
        const auto held = bytes.fileSize() - chunk.bodyStart;
        if (chunk.bodySize > held)
        {
            if (chunk.id == "data" || chunk.id == "SSND")
                refuse ("its " + chunk.id + " chunk claims " + byteCount (chunk.bodySize) + " of samples but the file holds only "
                        + byteCount (held) + " after the chunk's header");
            refuse ("its '" + chunk.id + "' chunk claims " + byteCount (chunk.bodySize) + ", beyond the end of the file");
        }
        // Bodies are padded to an even length that the size does not count: a body of 5 bytes
        // starting at 20 puts the next header at 26.
        offset = chunk.bodyStart + chunk.bodySize + (chunk.bodySize & 1);
    }
}

// Collects the facts from the fmt chunk and the byte count from the first data chunk after it,
// then works out the length once the walk is over.
AudioFileFacts checkWav (Bytes& bytes, const Refusal& refuse, bool rf64, juce::uint32 riffSize)
{
    AudioFileFacts facts;
    facts.formatName = "WAV";
    bool haveFormat = false, haveData = false, dataBeforeFormat = false;
    int blockAlign = 0;
    juce::int64 end = juce::jmin (bytes.fileSize(), (juce::int64) riffSize + 8), dataBytes = 0, rf64DataSize = -1;

    walkChunks (bytes, refuse, 12, end, false, [&] (Chunk& chunk) {
        // Chunks after the accepted data chunk change no facts, but walkChunks still refuses one
        // that runs past the end of the file.
        if (haveData)
            return;
        if (chunk.id == "ds64" && rf64 && chunk.bodySize >= 28)
        {
            juce::uint8 ds64[28];
            if (bytes.read (chunk.bodyStart, ds64, 28))
            {
                end = juce::jmin (bytes.fileSize(), (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64) + 8);
                // Held until the data chunk arrives, so ds64 has to come before it. It stays -1
                // when there was no usable ds64.
                rf64DataSize = (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64 + 8);
            }
        }
        else if (chunk.id == "fmt ")
        {
            // Zero-filled because a plain format chunk may have only 16 bytes; the fields beyond
            // what was read are then zero instead of stale stack contents.
            juce::uint8 f[40] = {};
            if (chunk.bodySize < 16 || ! bytes.read (chunk.bodyStart, f, (int) juce::jmin<juce::int64> (40, chunk.bodySize)))
                refuse ("its format chunk is too short");
            int tag = juce::ByteOrder::littleEndianShort (f);
            facts.numChannels = juce::ByteOrder::littleEndianShort (f + 2);
            facts.sampleRate = (double) juce::ByteOrder::littleEndianInt (f + 4);
            blockAlign = juce::ByteOrder::littleEndianShort (f + 12);
            facts.bitsPerSample = juce::ByteOrder::littleEndianShort (f + 14);
            if (tag == 0xfffe) // WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format GUID's first field
            {
                constexpr juce::uint8 guidTail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
                const auto subFormat = juce::ByteOrder::littleEndianInt (f + 24);
                // Anything but a complete 40-byte chunk with the expected GUID tail becomes -1,
                // which the refusal below reports as "unknown".
                tag = chunk.bodySize >= 40 && std::memcmp (f + 28, guidTail, sizeof guidTail) == 0 && subFormat < 0x10000 ? (int) subFormat
                                                                                                                          : -1;
            }
            facts.floatingPoint = tag == 3;
            if (tag == 1 || tag == 3)
            {
                const bool supported = tag == 1 ? (facts.bitsPerSample == 8 || facts.bitsPerSample == 16 || facts.bitsPerSample == 24
                                                   || facts.bitsPerSample == 32)
                                                : facts.bitsPerSample == 32;
                if (! supported)
                    refuse (juce::String (facts.bitsPerSample) + "-bit " + (facts.floatingPoint ? "float " : "")
                            + "samples are not supported (WAV: 8, 16, 24 or 32-bit integer, or 32-bit float)");
            }
            else
            {
                refuse ("its sample format (WAV format tag " + (tag < 0 ? juce::String ("unknown") : "0x" + juce::String::toHexString (tag))
                        + ") is not supported: only PCM integer and 32-bit float are");
            }
            refuse.checkChannels (facts.numChannels);
            // Stereo at 24 bits must give 2 * 24 / 8 = 6. Passing this also guarantees a
            // blockAlign above zero for the division at the end.
            if (blockAlign != facts.numChannels * facts.bitsPerSample / 8)
                refuse ("its block alignment of " + byteCount (blockAlign) + " does not match " + juce::String (facts.numChannels)
                        + " channels of " + juce::String (facts.bitsPerSample) + "-bit samples");
            refuse.checkRate (facts.sampleRate);
            haveFormat = true;
        }
        else if (chunk.id == "data")
        {
            // Returning without setting haveData lets the walk go on to a later fmt chunk, so the
            // right refusal can be chosen afterwards.
            dataBeforeFormat = ! haveFormat; // the reader, too, needs the format before the data
            if (dataBeforeFormat)
                return;
            // A 32-bit size of 0xffffffff only marks that the real one is in ds64. Writing it back
            // into chunk makes walkChunks check and skip by the real size.
            if (rf64 && chunk.bodySize == 0xffffffff && rf64DataSize >= 0)
                chunk.bodySize = rf64DataSize;
            dataBytes = chunk.bodySize;
            haveData = true;
        }
    });

    // Tested first, because a data chunk in a file with no fmt chunk at all also sets
    // dataBeforeFormat.
    if (! haveFormat)
        refuse ("it has no format (fmt) chunk");
    if (dataBeforeFormat)
        refuse ("its data chunk comes before its format chunk");
    if (! haveData)
        refuse ("it has no data chunk");
    // A length in frames, not single channel values. An incomplete last frame is dropped: 1003
    // bytes at 4 per frame give 250.
    facts.lengthInSamples = dataBytes / blockAlign;
    return facts;
}

/** An AIFF sample rate: an 80-bit IEEE extended float (sign and exponent, then a 64-bit mantissa). */
double extendedToDouble (const juce::uint8* p)
{
    const int signAndExponent = juce::ByteOrder::bigEndianShort (p);
    const auto mantissa = juce::ByteOrder::bigEndianInt64 (p + 2);
    // Negative rates, and the exponent reserved for infinity and NaN, become NaN, which checkRate
    // refuses.
    if ((signAndExponent & 0x8000) != 0 || (signAndExponent & 0x7fff) == 0x7fff)
        return std::numeric_limits<double>::quiet_NaN();
    // The mantissa is a 64-bit integer, hence the extra 63 beside the exponent bias. For 44100 Hz
    // the exponent field is 16398 and the mantissa 44100 * 2^48; 16398 - 16383 - 63 = -48 brings
    // it back to 44100.
    return std::ldexp ((double) mantissa, (signAndExponent & 0x7fff) - 16383 - 63);
}

// COMM and SSND may come in either order, so the claimed frames are compared with the sound data
// only after the walk.
AudioFileFacts checkAiff (Bytes& bytes, const Refusal& refuse, bool aifc, juce::uint32 formSize)
{
    AudioFileFacts facts;
    facts.formatName = "AIFF";
    bool haveCommon = false, haveSound = false;
    juce::int64 soundBytes = 0;

    walkChunks (bytes, refuse, 12, juce::jmin (bytes.fileSize(), (juce::int64) formSize + 8), true, [&] (Chunk& chunk) {
        if (chunk.id == "COMM")
        {
            juce::uint8 c[22] = {};
            if (chunk.bodySize < 18 || ! bytes.read (chunk.bodyStart, c, (int) juce::jmin<juce::int64> (22, chunk.bodySize)))
                refuse ("its COMM chunk is too short");
            facts.numChannels = juce::ByteOrder::bigEndianShort (c);
            facts.lengthInSamples = juce::ByteOrder::bigEndianInt (c + 2);
            facts.bitsPerSample = juce::ByteOrder::bigEndianShort (c + 6);
            facts.sampleRate = extendedToDouble (c + 8);
            // A plain AIFF has no compression field, and an AIFC whose COMM chunk is too short for
            // one is treated the same: as uncompressed.
            const auto compression = aifc && chunk.bodySize >= 22 ? fourCC (c + 18) : juce::String ("NONE");
            facts.floatingPoint = compression == "fl32" || compression == "FL32";
            if (! facts.floatingPoint && compression != "NONE" && compression != "twos" && compression != "sowt")
                refuse ("its compression type '" + compression + "' is not supported: only uncompressed integer and 32-bit float are");
            const bool supported = facts.floatingPoint ? facts.bitsPerSample == 32
                                                       : (facts.bitsPerSample == 8 || facts.bitsPerSample == 16 || facts.bitsPerSample == 24
                                                          || facts.bitsPerSample == 32);
            if (! supported)
                refuse (juce::String (facts.bitsPerSample) + "-bit " + (facts.floatingPoint ? "float " : "")
                        + "samples are not supported (AIFF: 8, 16, 24 or 32-bit integer, or 32-bit float)");
            refuse.checkChannels (facts.numChannels);
            refuse.checkRate (facts.sampleRate);
            haveCommon = true;
        }
        else if (chunk.id == "SSND" && ! haveSound)
        {
            juce::uint8 s[8];
            if (chunk.bodySize < 8 || ! bytes.read (chunk.bodyStart, s, 8))
                refuse ("its SSND chunk is too short");
            const auto offset = (juce::int64) juce::ByteOrder::bigEndianInt (s);
            // The body begins with 8 bytes of its own fields, and the samples start offset bytes
            // after those. A body of 1008 bytes with offset 16 holds 984 bytes of sound.
            if (offset > chunk.bodySize - 8)
                refuse ("its SSND chunk's data offset points past the chunk");
            soundBytes = chunk.bodySize - 8 - offset;
            haveSound = true;
        }
    });

    if (! haveCommon)
        refuse ("it has no common (COMM) chunk");
    // A file that claims zero frames may lack this chunk; checkAudioFile then refuses it as
    // holding no samples.
    if (facts.lengthInSamples > 0 && ! haveSound)
        refuse ("it has no sound data (SSND) chunk");
    // 4000 bytes of 16-bit stereo hold 4000 / (2 * 16 / 8) = 1000 frames. The divisor is not zero,
    // since the COMM branch has checked channels and bit depth. Claiming fewer frames than are
    // held is accepted.
    const auto heldFrames = soundBytes / (facts.numChannels * facts.bitsPerSample / 8);
    if (facts.lengthInSamples > heldFrames)
        refuse ("its COMM chunk claims " + juce::String (facts.lengthInSamples) + " sample frames but its sound data holds only "
                + juce::String (heldFrames));
    return facts;
}

/** A FLAC stream decoded once to its end, as the reader will decode it: what its STREAMINFO says,
    how many samples really come out, and the first damage the decoder met. */
struct FlacScan
{
    bool haveInfo = false;
    FLAC__StreamMetadata_StreamInfo info {};
    juce::int64 decoded = 0;
    juce::String damage;

    // Counts and discards the audio. blocksize is per channel, so a stereo block of 4096 adds
    // 4096, the same unit as total_samples.
    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*,
                                                 void* scan)
    {
        static_cast<FlacScan*> (scan)->decoded += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* scan)
    {
        if (block->type == FLAC__METADATA_TYPE_STREAMINFO)
        {
            static_cast<FlacScan*> (scan)->info = block->data.stream_info;
            static_cast<FlacScan*> (scan)->haveInfo = true;
        }
    }

    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* scan)
    {
        auto& damage = static_cast<FlacScan*> (scan)->damage;
        // Only the first error is kept, since the decoder carries on after one and later errors
        // are often its consequences.
        if (damage.isEmpty())
            damage = status == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC            ? "the stream loses sync"
                     : status == FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER         ? "a frame header is corrupt"
                     : status == FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH ? "a frame fails its checksum"
                                                                                      : "the stream cannot be decoded";
    }
};

// Header facts are checked before the full decode, so an unsupported file is refused without
// decoding its audio.
AudioFileFacts checkFlac (const juce::File& file, const Refusal& refuse)
{
    std::unique_ptr<FLAC__StreamDecoder, void (*) (FLAC__StreamDecoder*)> decoder (FLAC__stream_decoder_new(), FLAC__stream_decoder_delete);
    if (decoder == nullptr)
        refuse ("the FLAC decoder cannot start");
    FlacScan scan;
    // Takes effect only if set before the decoder is initialised.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), FlacScan::write, FlacScan::metadata,
                                        FlacScan::error, &scan)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        refuse ("the FLAC decoder cannot open it");
    FLAC__stream_decoder_process_until_end_of_metadata (decoder.get());
    if (! scan.haveInfo)
        refuse ("it is not a FLAC stream (it has no STREAMINFO block)");

    AudioFileFacts facts;
    facts.formatName = "FLAC";
    facts.sampleRate = scan.info.sample_rate;
    facts.numChannels = (int) scan.info.channels;
    facts.bitsPerSample = (int) scan.info.bits_per_sample;
    // Zero here means that the encoder did not record the length, which is why the comparisons
    // below require a value above zero.
    facts.lengthInSamples = (juce::int64) scan.info.total_samples;
    refuse.checkChannels (facts.numChannels);
    refuse.checkRate (facts.sampleRate);
    if (facts.lengthInSamples > 0xffffffffLL) // the reader keeps a FLAC stream's length in 32 bits
        refuse ("its " + juce::String (facts.lengthInSamples) + " samples are more than the FLAC reader takes (4294967295)");

    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    // Read before finish, which resets the decoder's state.
    const bool ended = FLAC__stream_decoder_get_state (decoder.get()) == FLAC__STREAM_DECODER_END_OF_STREAM;
    // With MD5 checking on, finish returns false when the decoded audio differs from the stored
    // checksum.
    const bool checksumMatches = FLAC__stream_decoder_finish (decoder.get());
    // Comes before the damage test so that a truncated file is reported with its sample counts
    // rather than as a sync error.
    if (facts.lengthInSamples > 0 && scan.decoded < facts.lengthInSamples)
        refuse ("its header claims " + juce::String (facts.lengthInSamples) + " samples but only " + juce::String (scan.decoded)
                + " decode (the file is cut short or damaged)");
    if (scan.damage.isNotEmpty())
        refuse ("its audio is damaged: " + scan.damage);
    // Catches what is left: a decoder that stopped early, or more samples than the header claims.
    if (! ended || (facts.lengthInSamples > 0 && scan.decoded != facts.lengthInSamples))
        refuse ("its stream does not decode to the end");
    if (! checksumMatches)
        refuse ("its decoded audio does not match the MD5 checksum in its header");
    // The counted length replaces the header's, which matters when the header gave none.
    facts.lengthInSamples = scan.decoded;
    return facts;
}
} // namespace

// role is the word that describes the file in messages. The facts are returned only if no check
// threw.
AudioFileFacts checkAudioFile (const juce::File& file, const juce::String& role)
{
    const Refusal refuse (file, role);
    if (! file.existsAsFile())
        throw RenderError ((role + " file not found: " + file.getFullPathName()).toStdString(), ExitStatus::badInput);
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        refuse ("it cannot be opened (" + stream.getStatus().getErrorMessage() + ")");

    Bytes bytes (stream);
    juce::uint8 head[12] = {};
    // The result is not needed: a file shorter than 12 bytes leaves head zeroed, matches no
    // container and is refused below.
    bytes.read (0, head, 12);
    const auto container = fourCC (head), kind = fourCC (head + 8);
    AudioFileFacts facts;
    if ((container == "RIFF" || container == "RF64") && kind == "WAVE")
        facts = checkWav (bytes, refuse, container == "RF64", juce::ByteOrder::littleEndianInt (head + 4));
    else if (container == "FORM" && (kind == "AIFF" || kind == "AIFC"))
        facts = checkAiff (bytes, refuse, kind == "AIFC", juce::ByteOrder::bigEndianInt (head + 4));
    else if (container == "fLaC" || fourCC (head).startsWith ("ID3")) // libFLAC skips an ID3v2 tag before the stream
        facts = checkFlac (file, refuse);
    else
        refuse ("it is not a WAV, AIFF or FLAC file");

    // Shared by the three formats, for example a WAV whose data chunk is empty or smaller than one
    // frame.
    if (facts.lengthInSamples <= 0)
        refuse ("it holds no samples");
    return facts;
}
} // namespace t318::render
