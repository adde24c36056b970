#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace t318::dsp
{
/** 2x, 4x, 8x or 16x oversampler made of half-band equiripple FIR stages, designed and computed as
    juce::dsp::Oversampling<double> with filterHalfBandFIREquiripple, maximum quality and integer
    latency: the two-lane kernels' samples are bit-identical to that class's, the AVX2 and AVX-512
    kernels fuse each product into its sum (a few ulps of the signal apart). Unlike it, no filter state
    moves per sample: each stage convolves over a line of history followed by the block, several
    outputs at a time in vector lanes. Channels are planar and independent; any count. */
class HalfBandFirOversampler
{
public:
    static constexpr int maxStages = 4;

    /** Designs the filters of 1 to maxStages stages (allocates). */
    explicit HalfBandFirOversampler (int numStages = 3);

    /** Allocates the lines for the channel count and the longest base-rate block, then resets. */
    void prepare (int numChannels, int maxBlockSize);

    /** Clears the filter and delay states; the design stays. */
    void reset() noexcept;

    /** Upsamples numSamples (at most the prepared block) of every prepared channel. Returns the channels
        of the oversampled block, numSamples * getFactor() long, to be processed in place before
        processDown. */
    double* const* processUp (const double* const* input, int numSamples) noexcept;

    /** Downsamples the oversampled block of the last processUp into numSamples of every prepared channel;
        output may be the same memory as the input of processUp. */
    void processDown (double* const* output, int numSamples) noexcept;

    int getNumStages() const noexcept { return (int) stages.size(); }
    int getFactor() const noexcept { return 1 << getNumStages(); }
    int getNumChannels() const noexcept { return numChannels; }

    /** Base-rate latency: the stages' own plus the fractional delay that makes it a whole number. */
    double getLatencyInSamples() const noexcept { return stageLatency + fractionalDelay; }

private:
    /** A symmetric half-band FIR of 4n + 3 taps: only fir[0], fir[2], …, fir[2n] and the centre are non-zero. */
    struct HalfBand
    {
        std::vector<double> taps; /**< fir[0], fir[2], …, fir[2n] */
        double centre = 0.5;      /**< fir[2n + 1] */
        int order = 0;            /**< 4n + 2 */

        int numTaps() const noexcept { return (int) taps.size(); }
    };

    /** Per channel, a stage's input history followed by room for one block, channel after channel. */
    struct Line
    {
        static constexpr std::size_t lineAlignment = 8; /**< doubles: 64 bytes */
        std::vector<double> samples;
        std::size_t offset = 0; /**< of the first cache-line boundary in samples */
        int history = 0, stride = 0;

        void allocate (int channels, int historyLength, int maxBlockLength);
        double* start (int channel) noexcept { return samples.data() + offset + (std::size_t) channel * (std::size_t) stride; }
        double* block (int channel) noexcept { return start (channel) + history; }
        /** Keeps the last `history` samples of a block of `count` as the history of the next. */
        void advance (int channels, int count) noexcept;
    };

    struct Stage
    {
        HalfBand up, down;
        Line upLine;   /**< the input times 2, the gain that makes up for the inserted zeros */
        Line evenLine; /**< even samples of the oversampled input of the way down */
        Line oddLine;  /**< odd samples of the same, delayed by the centre tap's offset */
    };

    void upStage (std::size_t index, int count) noexcept;
    void downStage (std::size_t index, int count, double* const* output) noexcept;
    void applyFractionalDelay (double* const* output, int numSamples) noexcept;

    std::vector<Stage> stages;
    std::vector<double> top; /**< the oversampled block, channel after channel */
    std::vector<double*> topChannels;
    std::vector<double> delayInput, delayOutput; /**< previous sample in and out of the fractional delay */
    int numChannels = 0, maxBlock = 0, topStride = 0;

    double stageLatency = 0.0, fractionalDelay = 0.0;
    double allpassCoefficient = 0.0; /**< first-order Thiran allpass that makes the fractional delay */
};
} // namespace t318::dsp
