#include "BenchFiles.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tess::bench {

namespace {

constexpr std::size_t kBlock = 1 << 20;

int OpenOrThrow(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    return fd;
}

} // namespace

void MakeFile(const std::string& path, std::uint64_t size, std::uint32_t seed)
{
    const int fd = OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC);
    auto block = std::make_unique<std::uint64_t[]>(kBlock / 8);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::uint64_t done = 0; done < size;) {
        for (std::size_t i = 0; i < kBlock / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            block[i] = state;
        }
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size - done));
        if (::write(fd, block.get(), n) != static_cast<ssize_t>(n))
            throw std::runtime_error("cannot write " + path);
        done += n;
    }
    ::close(fd);
}

void ReadThrough(const std::vector<std::string>& paths)
{
    auto block = std::make_unique<char[]>(kBlock);
    for (const auto& path : paths) {
        const int fd = OpenOrThrow(path, O_RDONLY);
        while (::read(fd, block.get(), kBlock) > 0) {
        }
        ::close(fd);
    }
}

void DropCached(const std::vector<std::string>& paths)
{
    for (const auto& path : paths) {
        const int fd = OpenOrThrow(path, O_RDONLY);
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

bool SameContents(const std::string& a, const std::string& b)
{
    const int fa = OpenOrThrow(a, O_RDONLY);
    const int fb = OpenOrThrow(b, O_RDONLY);
    auto ba = std::make_unique<char[]>(kBlock);
    auto bb = std::make_unique<char[]>(kBlock);
    bool same = true;
    while (same) {
        const ssize_t na = ::read(fa, ba.get(), kBlock);
        ssize_t nb = 0;
        while (nb < na) { // read the same count from b, however it arrives
            const ssize_t n = ::read(fb, bb.get() + nb, static_cast<std::size_t>(na - nb));
            if (n <= 0)
                break;
            nb += n;
        }
        same = na == nb && std::memcmp(ba.get(), bb.get(), static_cast<std::size_t>(na)) == 0;
        if (na <= 0) {
            char extra;
            same = same && ::read(fb, &extra, 1) == 0;
            break;
        }
    }
    ::close(fa);
    ::close(fb);
    return same;
}

namespace {

// Runs `argv` to its end, its standard output into `output` when one is given.
void RunToEnd(std::vector<char*> argv, const char* output)
{
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output)
        posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error(std::string("cannot run ") + argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(argv[0]) + " failed");
}

} // namespace

double TimeCat(const std::vector<std::string>& inputs, const std::string& output, CatEnd end)
{
    std::vector<char*> cat{const_cast<char*>("cat")};
    for (const auto& input : inputs)
        cat.push_back(const_cast<char*>(input.c_str()));
    const auto start = std::chrono::steady_clock::now();
    RunToEnd(cat, output.c_str());
    // What a careful user types after cat: the output's data and size on the device.
    if (end == CatEnd::Synced)
        RunToEnd({const_cast<char*>("sync"), const_cast<char*>("--"), const_cast<char*>(output.c_str())}, nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RemoveFile(const std::string& path)
{
    ::unlink(path.c_str());
}

} // namespace tess::bench
