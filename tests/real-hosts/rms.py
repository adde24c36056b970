#!/usr/bin/env python3
"""Compares the RMS of two WAV files over their last half (past the compressor's attack).
Prints "same" when they agree within 0.01 dB. Reads 16-, 24- and 32-bit integer and 32-bit float WAV."""
import math
import struct
import sys

TOLERANCE_DB = 0.01


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", body)
            if tag == 0xFFFE:
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, bits = fmt
    width = bits // 8
    count = len(samples) // width
    if tag == 3 and bits == 32:
        values = struct.unpack(f"<{count}f", samples[:count * 4])
    elif tag == 1 and bits in (16, 32):
        code = "h" if bits == 16 else "i"
        values = [v / float(1 << (bits - 1)) for v in struct.unpack(f"<{count}{code}", samples[:count * width])]
    elif tag == 1 and bits == 24:
        values = [int.from_bytes(samples[i:i + 3], "little", signed=True) / float(1 << 23)
                  for i in range(0, count * 3, 3)]
    else:
        raise ValueError(f"{path}: unsupported WAV format {tag}/{bits}")
    return channels, rate, values


def rms_db_of_last_half(path):
    channels, rate, values = read_wav(path)
    frames = len(values) // channels
    start = frames // 2
    tail = values[start * channels:frames * channels]
    mean_square = sum(v * v for v in tail) / max(1, len(tail))
    return 10.0 * math.log10(mean_square) if mean_square > 0 else float("-inf"), frames, rate


def main():
    reference, candidate = sys.argv[1], sys.argv[2]
    ref_db, ref_frames, ref_rate = rms_db_of_last_half(reference)
    got_db, got_frames, got_rate = rms_db_of_last_half(candidate)
    difference = got_db - ref_db
    verdict = "same" if abs(difference) <= TOLERANCE_DB and ref_rate == got_rate else "DIFFERENT"
    print(f"{verdict}: RMS {got_db:.3f} dBFS against t318-render's {ref_db:.3f} dBFS "
          f"(difference {difference:+.4f} dB; {got_frames} and {ref_frames} frames at {got_rate} Hz)")
    return 0 if verdict == "same" else 1


if __name__ == "__main__":
    sys.exit(main())
