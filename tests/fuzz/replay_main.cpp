// Runs a fuzz target without libFuzzer, as a test of the normal build: every file of the
// corpus, then a fixed number of mutations of them drawn from a fixed seed, so that each
// run feeds the same inputs. A broken property aborts, which fails the test. All targets
// are linked into this one program (fuzztargets.h is made by the build).
//
//   fuzz_replay <target> <corpus directory> <mutations>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzztargets.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The input under test, kept where the abort of a broken property can reach it: it is
// written to fuzz-failure-<target> in the working directory, to be run again by hand
// (with libFuzzer's own build of the target, or added to the corpus once fixed).
const Bytes* current = nullptr;
char failurePath[256] = "fuzz-failure";

extern "C" void KeepFailingInput(int signal) {
    if (current != nullptr) {
        const int fd = ::open(failurePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, current->data(), current->size());
            ::close(fd);
        }
        static const char note[] = "the failing input is in the file fuzz-failure-<target>\n";
        [[maybe_unused]] const ssize_t m = ::write(2, note, sizeof note - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// xorshift64*: small, fast and the same on every machine.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    }
    size_t Below(size_t bound) { return bound == 0 ? 0 : Next() % bound; }
};

// Bytes that matter to the readers: zero, the line ends, the frame headers, signs, digits,
// the top values of a byte.
constexpr uint8_t interesting[] = {0x00, 0x0A, 0x0D, 0x55, 0xAA, 0xFF, 0xFE, 0x80, 0x7F,
                                   '-',  '+',  ' ',  '0',  '9',  0x1E, 0x1F, 0x20, 0x04};

void Mutate(Bytes& bytes, const std::vector<Bytes>& corpus, Random& random) {
    const int steps = 1 + static_cast<int>(random.Below(4));
    for (int s = 0; s < steps; ++s) {
        switch (random.Below(7)) {
        case 0: // flip a bit
            if (!bytes.empty()) {
                bytes[random.Below(bytes.size())] ^= static_cast<uint8_t>(1u << random.Below(8));
            }
            break;
        case 1: // set a byte to an interesting value
            if (!bytes.empty()) {
                bytes[random.Below(bytes.size())] = interesting[random.Below(sizeof interesting)];
            }
            break;
        case 2: // set a byte to any value
            if (!bytes.empty()) {
                bytes[random.Below(bytes.size())] = static_cast<uint8_t>(random.Next());
            }
            break;
        case 3: // insert a few bytes
        {
            const size_t at = random.Below(bytes.size() + 1);
            const size_t count = 1 + random.Below(8);
            for (size_t i = 0; i < count; ++i) {
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             interesting[random.Below(sizeof interesting)]);
            }
            break;
        }
        case 4: // erase a few bytes
            if (!bytes.empty()) {
                const size_t at = random.Below(bytes.size());
                const size_t count = std::min(bytes.size() - at, 1 + random.Below(16));
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
            }
            break;
        case 5: // cut the input short
            bytes.resize(random.Below(bytes.size() + 1));
            break;
        default: // splice in a piece of another corpus entry
        {
            const Bytes& other = corpus[random.Below(corpus.size())];
            if (!other.empty()) {
                const size_t from = random.Below(other.size());
                const size_t count = 1 + random.Below(other.size() - from);
                const size_t at = random.Below(bytes.size() + 1);
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.begin() + static_cast<std::ptrdiff_t>(from + count));
            }
            break;
        }
        }
    }
}

using Target = int (*)(const uint8_t* data, size_t size);

void Run(Target target, const Bytes& bytes) {
    // An exact-size copy, so that a read past the input shows under AddressSanitizer.
    Bytes copy(bytes);
    current = &bytes;
    target(copy.empty() ? nullptr : copy.data(), copy.size());
    current = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <target> <corpus directory> <mutations>\n", argv[0]);
        return 2;
    }
    Target target = nullptr;
    for (const FuzzTarget& t : fuzzTargets) {
        if (std::strcmp(t.name, argv[1]) == 0) {
            target = t.run;
        }
    }
    if (target == nullptr) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    std::snprintf(failurePath, sizeof failurePath, "fuzz-failure-%s", argv[1]);
    std::signal(SIGABRT, KeepFailingInput);
    std::signal(SIGSEGV, KeepFailingInput);
    std::vector<Bytes> corpus;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end()); // the same order on every file system
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", argv[2]);
        return 2;
    }
    Run(target, {});
    for (const Bytes& bytes : corpus) {
        Run(target, bytes);
    }
    const long mutations = std::strtol(argv[3], nullptr, 10);
    Random random;
    for (long i = 0; i < mutations; ++i) {
        Bytes bytes = corpus[random.Below(corpus.size())];
        Mutate(bytes, corpus, random);
        Run(target, bytes);
    }
    std::printf("%zu corpus inputs and %ld mutations passed\n", corpus.size(), mutations);
    return 0;
}
