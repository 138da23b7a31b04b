// Stand-in for libFuzzer where clang is missing: runs the target over the seed files and a fixed
// number of deterministic mutations of them, so the test always does the same work.

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs the fuzz target without libFuzzer. Every regular file in each directory named on the
// command line becomes a seed. For the set number of runs, the driver picks a seed, applies one to
// eight random byte edits and passes the result to the target. The random stream is a xorshift
// generator with a fixed starting state, so the same seeds and run count always give the same
// inputs. "-runs=N" sets the count, which is 20000 by default.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    long runs = 20000;
    QList<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            runs = std::atol(argv[i] + 6);
            continue;
        }
        // Any other argument starting with '-' is skipped, so flags are never opened as
        // directories.
        if (argv[i][0] == '-')
            continue;
        QDir d(QString::fromLocal8Bit(argv[i]));
        for (const QString& name : d.entryList(QDir::Files, QDir::Name)) {
            QFile f(d.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                seeds << f.readAll();
        }
    }
    // With no seed files, a single 10-byte header starting "ID3" is mutated instead.
    if (seeds.isEmpty())
        seeds << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (long r = 0; r < runs; ++r) {
        QByteArray in = seeds[int(next() % uint64_t(seeds.size()))];
        const int edits = 1 + int(next() % 8);
        // Edits stop once the input is empty, because picking a position would then take a modulo
        // by zero.
        for (int e = 0; e < edits && !in.isEmpty(); ++e) {
            const qsizetype at = qsizetype(next() % uint64_t(in.size()));
            // Each edit overwrites a byte, flips one bit, inserts a byte, or removes 1 to 16 bytes
            // from `at`.
            switch (next() % 4) {
            case 0:
                in[at] = char(next());
                break;
            case 1:
                in[at] = char(in[at] ^ (1 << (next() % 8)));
                break;
            case 2:
                in.insert(at, char(next()));
                break;
            default:
                in.remove(at, 1 + qsizetype(next() % 16));
                break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(in.constData()), size_t(in.size()));
    }
    std::printf("Done %ld runs\n", runs);
    return 0;
}
