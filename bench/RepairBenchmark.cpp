// Rebuilding damaged data from recovery files, side by side with par2 on the
// same files in the same run: a file of --size-mb MB gets a recovery set from
// `par2 c`, --damage-mb MB of its slices are overwritten, and then `par2 r`
// repairs one copy while the engine (packets, scan, plan, rebuild) repairs
// another. Prints one `name: value unit` line per figure; asserts nothing.
//
//   tessaline_repair_bench [--size-mb N] [--damage-mb N] [--slice-kb N]
//                          [--redundancy PERCENT] [--threads N] [--dir FOLDER]
//                          [--path portable|ssse3|avx2|gfni|gfni512]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ProcessFigures.h"
#include "SystemDigests.h"
#include "repair/RecoveryPackets.h"
#include "repair/Repair.h"

namespace {

namespace fs = std::filesystem;
using namespace tess;
using Clock = std::chrono::steady_clock;

// Elapsed seconds as a double. The steady clock can't jump when the system time is changed, so a
// difference is never negative.
double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The MB options count millions of bytes while sliceKb counts units of 1024: main turns 512 into
// slices of 524,288 bytes.
struct Options {
    std::uint64_t sizeMb = 1024;
    std::uint64_t damageMb = 64;
    std::uint64_t sliceKb = 512;
    unsigned redundancy = 10;
    // hardware_concurrency() may return 0 when the count is unknown, so at least one thread is
    // kept.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    fs::path dir = fs::temp_directory_path();
    repair::MultiplyPath path = repair::FastestPath();
};

// Goes over the arguments twice: first for a help flag at any position, then as name and value
// pairs. Bad input ends the process with status 2 before any file is made.
Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s [--size-mb N] [--damage-mb N] [--slice-kb N] [--redundancy PERCENT]\n"
                        "          [--threads N] [--dir FOLDER] [--path portable|ssse3|avx2|gfni|gfni512]\n"
                        "Prints gf16_muladd_gbps for each multiply path, then rebuilds a damaged file\n"
                        "with par2 and with the repair engine and prints both times.\n",
                        argv[0]);
            std::exit(0);
        }
    }
    // The program name plus complete pairs makes argc odd, so an even count means the last name
    // has no value. With "--size-mb 512 --threads" argc is 4 and the message names --threads.
    if (argc % 2 == 0) {
        std::fprintf(stderr, "%s needs a value (--help lists the options)\n", argv[argc - 1]);
        std::exit(2);
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--size-mb")
            options.sizeMb = std::stoull(value);
        else if (name == "--damage-mb")
            options.damageMb = std::stoull(value);
        else if (name == "--slice-kb")
            options.sliceKb = std::stoull(value);
        else if (name == "--redundancy")
            options.redundancy = static_cast<unsigned>(std::stoul(value));
        else if (name == "--threads")
            options.threads = static_cast<unsigned>(std::stoul(value));
        else if (name == "--dir")
            options.dir = value;
        else if (name == "--path") {
            const auto paths = repair::AllPaths();
            const auto named = std::find_if(paths.begin(), paths.end(),
                                            [&value](repair::MultiplyPath p) { return value == repair::PathName(p); });
            // A path this processor can't run is refused just like an unknown name, so the rebuild
            // isn't started on instructions it lacks.
            if (named == paths.end() || !repair::PathAvailable(*named)) {
                std::fprintf(stderr, "no path %s here\n", value.c_str());
                std::exit(2);
            }
            options.path = *named;
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            std::exit(2);
        }
    }
    return options;
}

// Runs the command in a shell whose working folder is dir, so bare names such as data.par2 are
// found there. The result is the raw status of std::system: zero means that both the cd and the
// command succeeded, and a failed cd keeps the command from running.
int Run(const fs::path& dir, const std::string& command)
{
    return std::system(("cd '" + dir.string() + "' && " + command).c_str());
}

// A file read at offsets through its own descriptor.
class File {
public:
    // O_CLOEXEC keeps the descriptor out of the shells and par2 processes started by Run. The mode
    // 0644 matters just when O_CREAT is among the flags. A failed open leaves -1, which Open()
    // reports.
    File(const fs::path& path, int flags) : m_fd(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {}
    ~File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two copies would close the same descriptor twice. Deleting the copies also leaves the class
    // without a move, so a vector has to hold it through unique_ptr.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open() const { return m_fd >= 0; }
    std::uint64_t Size() const
    {
        struct stat info {};
        // A failed fstat, as on a file that didn't open, gives size 0.
        return ::fstat(m_fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    }
    // The callback holds the descriptor number, not the File, so the File must outlive it. pread
    // takes its own offset and leaves the shared file position alone, so calls from several
    // threads don't disturb one another.
    repair::ReadAt Reader() const
    {
        const int fd = m_fd;
        return [fd](std::uint64_t offset, std::uint8_t* into, std::size_t count) -> std::int64_t {
            // May return fewer bytes than asked for, and returns 0 at the end of the file. Callers
            // here that want a full buffer go through repair::ReadUpTo.
            const ssize_t got = ::pread(fd, into, count, static_cast<off_t>(offset));
            return got < 0 ? -1 : got;
        };
    }
    // pwrite may take just part of the bytes, so the loop moves all three values on by what was
    // written until none are left.
    bool WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count) const
    {
        while (count > 0) {
            const ssize_t put = ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset));
            // Zero counts as a failure too; otherwise a write that makes no progress would loop
            // forever.
            if (put <= 0)
                return false;
            bytes += put;
            count -= static_cast<std::size_t>(put);
            offset += static_cast<std::uint64_t>(put);
        }
        return true;
    }

private:
    int m_fd;
};

void WriteRandomFile(const fs::path& path, std::uint64_t bytes, std::uint64_t seed)
{
    File file(path, O_WRONLY | O_CREAT | O_TRUNC);
    // 131,072 words of 8 bytes, so one block is 1 MiB.
    std::vector<std::uint64_t> block(1 << 17);
    // The state must not be zero, since the shifts and XORs below would keep it at zero and fill
    // the file with zeros. The same seed gives the same file on each run.
    std::uint64_t state = seed;
    for (std::uint64_t at = 0; at < bytes; at += block.size() * 8) {
        for (auto& word : block) {
            // xorshift64*: fast, and no block repeats.
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            word = state * 0x2545F4914F6CDD1DULL;
        }
        // Cuts the last block to the size asked for: 1,024,000,000 bytes take 976 full blocks and
        // then 589,824 bytes.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size() * 8, bytes - at));
        file.WriteAt(at, reinterpret_cast<const std::uint8_t*>(block.data()), count);
    }
}

bool SameBytes(const fs::path& a, const fs::path& b)
{
    File x(a, O_RDONLY);
    File y(b, O_RDONLY);
    if (!x.Open() || !y.Open() || x.Size() != y.Size())
        return false;
    std::vector<std::uint8_t> p(1 << 20);
    std::vector<std::uint8_t> q(1 << 20);
    for (std::uint64_t at = 0; at < x.Size(); at += p.size()) {
        // Both reads must return the same count before the buffers are compared, and just that
        // many bytes are compared, because the tail of the last buffer is left over from the block
        // before.
        const std::int64_t got = repair::ReadUpTo(x.Reader(), at, p.data(), p.size());
        if (got < 0 || repair::ReadUpTo(y.Reader(), at, q.data(), q.size()) != got ||
            std::memcmp(p.data(), q.data(), static_cast<std::size_t>(got)) != 0)
            return false;
    }
    return true;
}

// Reads a file once, so that both repairs start from the page cache.
void Warm(const fs::path& path)
{
    File file(path, O_RDONLY);
    // The bytes read are dropped; the reading itself is the point. The loop stops at the end of
    // the file or at a read error.
    std::vector<std::uint8_t> buffer(1 << 20);
    for (std::uint64_t at = 0; repair::ReadUpTo(file.Reader(), at, buffer.data(), buffer.size()) > 0;
         at += buffer.size()) {
    }
}

// Measures each multiply path on one thread over the same pseudo-random source block, and prints
// its rate beside that of the first path that ran.
void MultiplyFigures()
{
    std::vector<std::uint8_t> src(256 * 1024);
    std::vector<std::uint8_t> dst(src.size());
    std::mt19937 random(1);
    for (auto& byte : src)
        byte = static_cast<std::uint8_t>(random());
    const repair::Factor factor = repair::MakeFactor(0x1234);
    double portable = 0;
    for (const repair::MultiplyPath path : repair::AllPaths()) {
        if (!repair::PathAvailable(path)) {
            std::printf("gf16_muladd_gbps %s: not run (this processor lacks it)\n", repair::PathName(path));
            continue;
        }
        std::vector<double> rates;
        for (int run = 0; run < 5; ++run) {
            const auto start = Clock::now();
            int rounds = 0;
            // Repeats the block for at least 0.1 s, so that one short call isn't lost in the cost
            // of reading the clock. The rate then divides by the time really elapsed, which
            // includes the overrun of the last round.
            while (Since(start) < 0.1) {
                repair::MultiplyAdd(path, factor, src.data(), dst.data(), src.size());
                ++rounds;
            }
            rates.push_back(static_cast<double>(src.size()) * rounds / Since(start) / 1e9);
        }
        // The median keeps one run disturbed by other work from moving the figure.
        const double rate = bench::Median(rates);
        // Zero means that no rate is stored yet. The ratios printed below depend on AllPaths()
        // listing the portable path first.
        if (portable == 0)
            portable = rate; // the portable path comes first
        std::printf("gf16_muladd_gbps %s: %.2f  (%.2f x portable; one thread, 256 KiB blocks, median of 5)\n",
                    repair::PathName(path), rate, rate / portable);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    // Checked before anything is measured or written, so without par2 this note is the whole
    // output. The status is 0: a missing tool counts as a skipped run, not a failed one.
    if (std::system("command -v par2 >/dev/null 2>&1") != 0) {
        std::printf("repair: not run (par2 is not installed; scripts/install-deps.sh installs it)\n");
        return 0;
    }
    MultiplyFigures();

    // The process id keeps runs that share a folder apart.
    const fs::path dir = options.dir / ("tess-repair-bench-" + std::to_string(::getpid()));
    const fs::path made = dir / "made";
    const fs::path theirs = dir / "par2";
    const fs::path ours = dir / "ours";
    for (const fs::path& folder : {made, theirs, ours})
        fs::create_directories(folder);
    const std::uint64_t size = options.sizeMb * 1000 * 1000;
    const std::uint64_t slice = options.sliceKb * 1024;
    const std::string threads = std::to_string(options.threads);
    WriteRandomFile(made / "data.bin", size, 0x9E3779B97F4A7C15ULL);
    // Started after the data file is written, so the figure covers par2 c alone.
    auto start = Clock::now();
    if (Run(made, "par2 c -qq -t" + threads + " -s" + std::to_string(slice) + " -r" +
                      std::to_string(options.redundancy) + " data.par2 data.bin >/dev/null") != 0) {
        std::printf("repair: not run (par2 c failed)\n");
        return 1;
    }
    std::printf("repair_par2_create_seconds: %.3f s  (%.0f MB, %llu KiB slices, %u%% recovery)\n", Since(start),
                static_cast<double>(size) / 1e6, static_cast<unsigned long long>(options.sliceKb), options.redundancy);

    // The damage: whole slices overwritten, spread evenly through the file.
    const std::uint64_t slices = (size + slice - 1) / slice;
    // Rounds down to whole slices, but to at least one. The defaults give 64,000,000 / 524,288 =
    // 122 slices out of 1954.
    const std::uint64_t damaged = std::max<std::uint64_t>(1, options.damageMb * 1000 * 1000 / slice);
    fs::copy_file(made / "data.bin", dir / "damaged.bin");
    {
        File file(dir / "damaged.bin", O_WRONLY);
        std::vector<std::uint8_t> noise(static_cast<std::size_t>(slice), 0xA5);
        for (std::uint64_t d = 0; d < damaged; ++d) {
            // Multiplying before dividing spreads the remainder over the file: with 122 of 1954
            // slices, d = 1 hits slice 16 and d = 121 hits slice 1937. The indexes are distinct as
            // long as damaged isn't larger than slices.
            const std::uint64_t at = (d * slices / damaged) * slice;
            // The file's last slice may be short, and a full write there would make the file
            // longer. With the defaults it holds 65,536 bytes.
            file.WriteAt(at, noise.data(), static_cast<std::size_t>(std::min(slice, size - at)));
        }
    }
    // Computed from the slices chosen, since rounding makes it differ from --damage-mb.
    const double damageMb = static_cast<double>(damaged * slice) / 1e6;
    // Each side gets its own copy of the recovery files and of the damaged file, under the name
    // data.bin that the set was made with. Neither repair can then profit from the other's result.
    for (const fs::path& folder : {theirs, ours}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(made)) {
            if (entry.path().extension() == ".par2")
                fs::copy_file(entry.path(), folder / entry.path().filename());
        }
        fs::copy_file(dir / "damaged.bin", folder / "data.bin");
        Warm(folder / "data.bin");
    }

    // par2: verify, repair (a new file), verify the repair.
    start = Clock::now();
    const int par2Status = Run(theirs, "par2 r -qq -t" + threads + " data.par2 >/dev/null");
    const double par2Seconds = Since(start);
    // A zero status isn't enough: the result must also match the original byte for byte. The
    // comparison runs after par2Seconds is taken.
    const bool par2Right = par2Status == 0 && SameBytes(theirs / "data.bin", made / "data.bin");

    // Ours: the packets, the scan of the damaged file, the plan, and the
    // rebuilt ranges written into it.
    const repair::BlockDigests digests = repair::testing::SystemDigests();
    start = Clock::now();
    // Keeps the recovery files open until main returns, because the readers in packetFiles hold
    // bare descriptor numbers.
    std::vector<std::unique_ptr<File>> par2Files;
    std::vector<repair::PacketFile> packetFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(ours)) {
        if (entry.path().extension() == ".par2") {
            par2Files.push_back(std::make_unique<File>(entry.path(), O_RDONLY));
            packetFiles.push_back({par2Files.back()->Reader(), par2Files.back()->Size()});
        }
    }
    const repair::RecoveryPackets packets = repair::ReadRecoveryPackets(packetFiles, digests);
    const double packetsSeconds = Since(start);
    // Opened for both reading and writing: the scan reads this file and the rebuild writes the
    // lost ranges back into it.
    File data(ours / "data.bin", O_RDWR);
    const auto scanStart = Clock::now();
    repair::ScanOptions scanOptions;
    scanOptions.threads = options.threads;
    const repair::ScanResult scan =
        repair::FindSlices(packets.layout, digests, data.Reader(), data.Size(), scanOptions);
    const double scanSeconds = Since(scanStart);
    // This clock covers the plan as well as the rebuild, so the figures below subtract planSeconds
    // to get the rebuild alone.
    const auto rebuildStart = Clock::now();
    const repair::RebuildPlan plan = repair::PlanRepair(scan, packets.blocks, options.threads);
    const double planSeconds = Since(rebuildStart);
    repair::RebuildOptions rebuildOptions;
    rebuildOptions.threads = options.threads;
    rebuildOptions.path = options.path;
    // The write callback ignores its first argument because the set was made from data.bin alone,
    // so there is one file to write to. It hands a failed write back as false.
    const repair::RepairOutcome outcome = repair::RebuildLost(
        packets.layout, scan, plan, data.Reader(), packets.blocks, digests,
        [&data](std::uint32_t, std::uint64_t at, const std::uint8_t* bytes, std::size_t count) {
            return data.WriteAt(at, bytes, count);
        },
        rebuildOptions);
    const double rebuildSeconds = Since(rebuildStart);
    const double oursSeconds = Since(start);
    // The statuses are looked at here rather than after each step, so the timings are printed even
    // for a failed repair. The files are compared after oursSeconds is taken, and just when all
    // three steps report Done.
    const bool oursRight = packets.status == repair::PacketsStatus::Done && scan.status == repair::ScanStatus::Done &&
                           outcome.status == repair::RebuildStatus::Done &&
                           SameBytes(ours / "data.bin", made / "data.bin");

    const double mb = static_cast<double>(size) / 1e6;
    std::printf("repair_damage: %.1f MB  (%llu of %llu slices overwritten; %zu recovery slices; %u threads each)\n",
                damageMb, static_cast<unsigned long long>(damaged), static_cast<unsigned long long>(slices),
                packets.blocks.size(), options.threads);
    std::printf("repair_par2_seconds: %.3f s  (par2 r: verify, repair, verify again; %s)\n", par2Seconds,
                par2Right ? "repaired right" : "NOT repaired right");
    std::printf("repair_par2_mb_per_s: %.0f MB/s  (of the file)\n", mb / par2Seconds);
    // The four parts add up to nearly the whole time; opening the damaged file falls between them.
    // If plan took 0.1 s and rebuildSeconds is 0.6, the rebuild shows as 0.5.
    std::printf("repair_ours_seconds: %.3f s  (packets %.3f, scan %.3f, plan %.3f, rebuild %.3f; %s)\n", oursSeconds,
                packetsSeconds, scanSeconds, planSeconds, rebuildSeconds - planSeconds,
                oursRight ? "repaired right" : "NOT repaired right");
    std::printf("repair_ours_mb_per_s: %.0f MB/s  (of the file)\n", mb / oursSeconds);
    std::printf("repair_ours_scan_mb_per_s: %.0f MB/s  (%.1f MB of windows rolled byte by byte)\n", mb / scanSeconds,
                static_cast<double>(scan.windowsRolled) / 1e6);
    // Divides by the damaged bytes, unlike the rates above, which divide the size of the whole
    // file by the time.
    std::printf("repair_ours_rebuild_mb_per_s: %.0f MB/s  (of damage rebuilt, %s path, %s)\n",
                damageMb / (rebuildSeconds - planSeconds), repair::PathName(rebuildOptions.path),
                outcome.checked ? "each slice checked by MD5" : "slices not checked");
    // Above 1 the engine is faster: 6 s for par2 against 2 s here prints 3.00 x.
    std::printf("repair_engine_vs_par2: %.2f x  (par2's time over ours, the engine alone)\n",
                par2Seconds / oursSeconds);
    // The peak of this process over the whole run, the multiply figures included. par2 runs in
    // processes of its own and isn't counted.
    std::printf("repair_peak_resident: %.0f MB\n", static_cast<double>(bench::PeakResidentBytes()) / 1e6);
    fs::remove_all(dir);
    // The exit status follows the engine's repair alone; a wrong result from par2 shows just in
    // the printed line.
    return oursRight ? 0 : 1;
}
