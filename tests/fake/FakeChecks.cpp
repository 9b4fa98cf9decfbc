#include "fake/FakeChecks.h"

#include <algorithm>

#include "fake/FakePlatform.h"
#ifdef _WIN32
#include "platform/win32/WinChecks.h"
namespace system_checks = tess::win32;
#else
#include "platform/posix/PosixChecks.h"
namespace system_checks = tess::posix;
#endif

namespace tess::fake {

namespace {

class FakeHashRun : public platform::HashRun {
public:
    FakeHashRun(FakeChecks& owner, std::uint64_t size, std::optional<std::vector<std::string>> digests)
        : m_owner(owner), m_size(size), m_digests(std::move(digests))
    {
        ++m_owner.hashesAlive;
    }
    ~FakeHashRun() override { --m_owner.hashesAlive; }

    platform::HashProgress Poll() override
    {
        m_done = std::min(m_size, m_done + m_owner.bytesPerPoll);
        platform::HashProgress progress;
        progress.bytesDone = m_done;
        progress.finished = m_done == m_size;
        if (progress.finished)
            progress.digests = m_digests;
        return progress;
    }

private:
    FakeChecks& m_owner;
    std::uint64_t m_size;
    std::uint64_t m_done = 0;
    std::optional<std::vector<std::string>> m_digests;
};

char16_t Folded(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

} // namespace

platform::VolumeFacts FakeChecks::VolumeOf(const WideString& path)
{
    volumeQueries.push_back(path);
    return volume;
}

bool FakeChecks::SameFileName(const WideString& a, const WideString& b)
{
    if (!ignoreCase)
        return a == b;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

std::unique_ptr<platform::HashRun>
FakeChecks::StartHash(const WideString& name, const std::vector<platform::HashKind>& kinds, platform::HashSource source)
{
    hashesStarted.emplace_back(name, kinds);
    hashSources.push_back(source);
    std::optional<std::vector<std::string>> result = std::vector<std::string>{};
    for (const auto kind : kinds) {
        const auto found = digests.find({name, kind});
        if (found == digests.end() || !CanHash(kind)) {
            result.reset();
            break;
        }
        result->push_back(found->second);
    }
    const FakeFile* file = m_files.Find(name);
    const std::uint64_t size = !file ? 0 : file->reportedSize ? *file->reportedSize : file->bytes.size();
    return std::make_unique<FakeHashRun>(*this, size, std::move(result));
}

std::vector<std::unique_ptr<platform::HashRun>> FakeChecks::StartHashes(const std::vector<platform::HashRequest>& files)
{
    std::vector<std::unique_ptr<platform::HashRun>> runs;
    for (const platform::HashRequest& file : files)
        runs.push_back(StartHash(file.name, file.kinds, file.source));
    return runs;
}

std::unique_ptr<platform::HashRun> FakeChecks::StartPiecesHash(const WideString& name, platform::HashKind kind,
                                                               const std::vector<std::uint64_t>& lengths,
                                                               platform::HashSource source)
{
    hashesStarted.emplace_back(name, std::vector<platform::HashKind>{kind});
    hashSources.push_back(source);
    const FakeFile* file = m_files.Find(name);
    std::optional<std::vector<std::string>> result;
    std::uint64_t total = 0;
    for (const std::uint64_t length : lengths)
        total += length;
    if (file && CanHash(kind) && file->bytes.size() == total) {
        result.emplace();
        std::string_view rest(file->bytes);
        for (const std::uint64_t length : lengths) {
            const auto digest = HashBytes(kind, rest.substr(0, static_cast<std::size_t>(length)));
            if (!digest) {
                result.reset();
                break;
            }
            result->push_back(*digest);
            rest.remove_prefix(static_cast<std::size_t>(length));
        }
    }
    return std::make_unique<FakeHashRun>(*this, file ? file->bytes.size() : 0, std::move(result));
}

std::optional<std::string> FakeChecks::HashBytes(platform::HashKind kind, std::string_view bytes)
{
    if (!CanHash(kind))
        return std::nullopt;
    return platform::HashInMemory(system_checks::MakeDigest, kind, bytes);
}

} // namespace tess::fake
