// APE encoder against FLAC: the same 600-second 44.1 kHz stereo music-like signal (tones with
// changing notes and envelopes, plus noise), made here, encoded at every level, and by Debian's
// `flac -5` and `flac -8`. Prints time and size of each, the basis of the comparison, then the
// ratio lines.

#include "components/ape/ApeEncoder.h"
#include "components/ape/ApeFileSink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSeconds = 600;

std::vector<int16_t> makeSignal()
{
    // 44100 × 600 = 26,460,000 stereo frames. pcm holds them interleaved (left, then right), so it
    // has 52,920,000 int16 samples, about 106 MB.
    const size_t blocks = size_t{kRate} * kSeconds;
    std::vector<int16_t> pcm(blocks * 2);
    // A fixed seed, so every run produces the same signal and each encoder sees identical input
    // from run to run.
    std::mt19937 random(2024);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_int_distribution<int> pitch(36, 84);
    const double twoPi = 6.283185307179586;
    // Four voices; each plays notes of 0.25 to 1 s with a decaying envelope and two overtones.
    struct Voice {
        // A fresh voice has age 0 below length 1, so it first sounds 220 Hz for one second before
        // its first random note.
        double freq = 220, phase = 0, age = 0, length = 1, gain = 0.2, pan = 0.5;
    };
    Voice voices[4];
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double lowNoise0 = 0, lowNoise1 = 0;
    for (size_t i = 0; i < blocks; ++i) {
        double left = 0, right = 0;
        for (Voice& v : voices) {
            // Each voice restarts on its own once its note has run its length, so notes of
            // different voices overlap.
            if (v.age >= v.length) {
                v.freq = 440.0 * std::pow(2.0, (pitch(random) - 69) / 12.0);
                v.age = 0;
                v.length = 0.25 + 0.75 * unit(random);
                v.gain = 0.08 + 0.12 * unit(random);
                v.pan = unit(random);
            }
            // A linear attack that reaches full level after 5 ms (age × 200 = 1), times a decay
            // that falls to about 5 % after one second.
            const double env = v.gain * std::exp(-3.0 * v.age) * std::min(1.0, v.age * 200);
            const double s =
                std::sin(v.phase) + 0.5 * std::sin(2 * v.phase) + 0.25 * std::sin(3 * v.phase);
            // The pan splits one amplitude between the channels: 0 is all left, 1 is all right,
            // and 0.5 is half each.
            left += env * s * (1 - v.pan);
            right += env * s * v.pan;
            // Wrapping with fmod keeps the phase in [0, 2π), so sin keeps its precision over
            // millions of samples.
            v.phase = std::fmod(v.phase + twoPi * v.freq / kRate, twoPi);
            v.age += 1.0 / kRate;
        }
        // Soft, slightly coloured noise, partly shared between the channels.
        const double shared = noise(random);
        // A one-pole low-pass (0.9 kept, 0.1 new) of shared plus per-channel noise gives the
        // channels correlated but unequal noise.
        lowNoise0 = 0.9 * lowNoise0 + 0.1 * (shared + noise(random));
        lowNoise1 = 0.9 * lowNoise1 + 0.1 * (shared + noise(random));
        left += 0.01 * lowNoise0 + 0.002 * noise(random);
        right += 0.01 * lowNoise1 + 0.002 * noise(random);
        // The four voices can sum past ±1 (up to 0.35 each), so they are clipped. Scaling by 32000
        // keeps the extremes inside the int16 range.
        pcm[2 * i] = static_cast<int16_t>(std::lround(std::clamp(left, -1.0, 1.0) * 32000));
        pcm[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(right, -1.0, 1.0) * 32000));
    }
    return pcm;
}

// Little-endian, the byte order of WAV header fields.
void put32(std::FILE* f, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put16(std::FILE* f, uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// Writes a 44-byte PCM WAV header: RIFF size 36 + data, a 16-byte fmt chunk, format 1, 2 channels,
// byte rate rate × 4, block align 4, 16 bits. At 600 s the data is 105,840,000 bytes, which fits
// uint32.
bool writeWav(const std::string& path, const std::vector<int16_t>& pcm)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t dataSize = static_cast<uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + dataSize);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 2);
    put32(f, kRate);
    put32(f, kRate * 4);
    put16(f, 4);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, dataSize);
    const bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
    // The file is closed even after a short write. The result is false if either the write or the
    // close failed.
    return std::fclose(f) == 0 && ok;
}

uint64_t fileSize(const std::string& path)
{
    struct stat st {};
    // A missing file reads as size 0.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    // steady_clock is used so that changes to the wall clock cannot distort a timing.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// flac's own version line, e.g. "flac 1.4.2".
std::string flacVersion()
{
    std::string version;
    if (std::FILE* p = ::popen("flac --version 2>/dev/null", "r")) {
        char line[128] = {};
        // Only the first line is kept, at most 127 characters.
        if (std::fgets(line, sizeof line, p))
            version = line;
        ::pclose(p);
    }
    // Strips the line ending fgets keeps.
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r'))
        version.pop_back();
    return version.empty() ? "flac (version unknown)" : version;
}

// Runs flac at the given preset; returns its wall time, or a negative value on failure.
double runFlac(const char* preset, const std::string& wav, const std::string& out)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    // The child replaces itself with flac, found through PATH. If exec fails, _exit(127) ends it
    // without running the parent's exit handlers, and the parent sees a nonzero status.
    if (pid == 0) {
        ::execlp("flac", "flac", "--silent", "--force", preset, "-o", out.c_str(), wav.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // A fork failure, a signal, or any nonzero exit all give −1. The measured time includes the
    // fork and exec.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return seconds(start);
}

} // namespace

int main()
{
    // mkdtemp rewrites the X's in place, so folder names the real directory afterwards, and rmdir
    // uses it later.
    char folder[] = "/tmp/korvane-bench-ape-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = folder;
    std::printf("signal: %u s, %u Hz, stereo, 16 bit (tones and noise)\n", kSeconds, kRate);
    const std::vector<int16_t> pcm = makeSignal();
    // The size of the raw PCM, the divisor of every percentage printed.
    const uint64_t pcmBytes = pcm.size() * 2;
    const std::string wav = dir + "/in.wav";
    if (!writeWav(wav, pcm)) {
        std::fprintf(stderr, "cannot write %s\n", wav.c_str());
        return 1;
    }

    // Encodes at a level as the converter does (modest chunks) and returns the wall time, or a
    // negative value on failure. threads < 0: the encoder's default.
    auto encodeAt = [&](int level, int threads, uint64_t* size) -> double {
        // Every call writes and then removes the same out.ape, so the runs leave nothing behind.
        const std::string out = dir + "/out.ape";
        const auto start = std::chrono::steady_clock::now();
        ApeFileSink sink;
        ApeEncoder encoder;
        if (threads >= 0)
            encoder.setThreads(static_cast<unsigned>(threads));
        // pcm.size() / 2 is the frame count. The encoder is opened only if the sink opened.
        bool ok = sink.open(out) && encoder.open(sink, kRate, 16, 2, level, pcm.size() / 2);
        // 16384 bytes is 4096 stereo 16-bit frames. Here 6459 full chunks leave a last chunk of
        // 15,744 bytes.
        const size_t chunk = 4096 * 4;
        for (size_t at = 0; ok && at < pcmBytes; at += chunk)
            ok = encoder.write(reinterpret_cast<const uint8_t*>(pcm.data()) + at,
                               std::min<size_t>(chunk, pcmBytes - at));
        // The timer stops after commit, so finishing and committing the file is included in the
        // time.
        ok = ok && encoder.finish() && sink.commit();
        const double time = seconds(start);
        if (!ok)
            std::fprintf(stderr, "APE level %d failed: %s\n", level, encoder.errorText().c_str());
        *size = fileSize(out);
        ::unlink(out.c_str());
        return ok ? time : -1;
    };

    // A throwaway encoder, asked only for its default thread count.
    const unsigned workers = ApeEncoder().threads();
    std::printf("APE: frames coded on %u worker threads (the encoder's default here), PCM from "
                "memory, written to a file\n",
                workers);
    // Positions 0 to 4 go through levelForPosition. Slot 0 (Fast) and slot 1 (Normal) feed the two
    // ratio lines.
    const char* names[] = {"Fast", "Normal", "High", "Extra high", "Slow"};
    double apeTime[5] = {};
    uint64_t apeSize[5] = {};
    for (int i = 0; i < 5; ++i) {
        apeTime[i] = encodeAt(ApeEncoder::levelForPosition(i), -1, &apeSize[i]);
        if (apeTime[i] < 0)
            return 1;
        const std::string name = std::string("APE ") + names[i];
        std::printf("%-18s  %7.3f s  %10llu bytes  %6.2f %%\n", name.c_str(), apeTime[i],
                    static_cast<unsigned long long>(apeSize[i]), 100.0 * apeSize[i] / pcmBytes);
    }
    // For reference: frames coded one at a time on the calling thread, as flac does.
    uint64_t singleSize = 0;
    const double singleTime = encodeAt(ApeEncoder::kFast, 0, &singleSize);
    if (singleTime < 0)
        return 1;
    std::printf("%-18s  %7.3f s  %10llu bytes  %6.2f %%\n", "APE Fast, 1 thread", singleTime,
                static_cast<unsigned long long>(singleSize), 100.0 * singleSize / pcmBytes);

    const std::string flacOut = dir + "/out.flac";
    // Both presets write the same path with --force. Each size is read before the next run
    // overwrites it.
    const double flac5Time = runFlac("-5", wav, flacOut);
    const uint64_t flac5Size = fileSize(flacOut);
    const double flac8Time = runFlac("-8", wav, flacOut);
    const uint64_t flac8Size = fileSize(flacOut);
    ::unlink(flacOut.c_str());
    ::unlink(wav.c_str());
    ::rmdir(folder);
    // The check comes after the cleanup, so the temporary files are removed on this path too.
    if (flac5Time < 0 || flac8Time < 0) {
        std::fprintf(stderr, "flac failed (is Debian's flac installed?)\n");
        return 1;
    }
    std::printf("%-18s  %7.3f s  %10llu bytes  %6.2f %%\n", "flac -5", flac5Time,
                static_cast<unsigned long long>(flac5Size), 100.0 * flac5Size / pcmBytes);
    std::printf("%-18s  %7.3f s  %10llu bytes  %6.2f %%\n", "flac -8", flac8Time,
                static_cast<unsigned long long>(flac8Size), 100.0 * flac8Size / pcmBytes);
    // singleTime / flac5Time is the Fast-level ratio with both sides on one thread.
    std::printf("basis: %s, one thread, reading the same signal as a 16-bit WAV file and "
                "writing a file; time_fast below uses APE Fast on %u threads (on 1 thread it "
                "would be %.4f)\n",
                flacVersion().c_str(), workers, singleTime / flac5Time);
    // Below 1 means APE Normal came out smaller than flac -8.
    std::printf("ratio size_normal_vs_flac8 %.4f\n", double(apeSize[1]) / double(flac8Size));
    // Below 1 means APE Fast on its default threads finished sooner than flac -5.
    std::printf("ratio time_fast_vs_flac5 %.4f\n", apeTime[0] / flac5Time);
    return 0;
}
