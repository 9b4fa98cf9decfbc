#include "platform/kit/HashWorker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <zlib.h>

namespace tess::platform {

namespace {

// Large enough that a read costs little per byte, small enough that a stop
// is seen at once.
constexpr std::uint32_t kReadSize = 1 << 20;

class Crc32Digest : public Digest {
public:
    void Update(const void* bytes, std::size_t count) override
    {
        // zlib takes at most a uInt at a time.
        const auto* next = static_cast<const Bytef*>(bytes);
        while (count > 0) {
            const auto step = static_cast<uInt>(std::min<std::size_t>(count, kReadSize));
            m_crc = crc32(m_crc, next, step);
            next += step;
            count -= step;
        }
    }
    std::string FinishHex() override
    {
        const unsigned char bytes[4] = {static_cast<unsigned char>(m_crc >> 24),
                                        static_cast<unsigned char>(m_crc >> 16), static_cast<unsigned char>(m_crc >> 8),
                                        static_cast<unsigned char>(m_crc)};
        return HexOf(bytes, sizeof bytes);
    }

private:
    uLong m_crc = crc32(0, nullptr, 0);
};

} // namespace

std::unique_ptr<Digest> MakeCrc32Digest()
{
    return std::make_unique<Crc32Digest>();
}

std::optional<std::string> HashInMemory(const std::function<std::unique_ptr<Digest>(HashKind)>& make, HashKind kind,
                                        std::string_view bytes)
{
    try {
        const std::unique_ptr<Digest> digest = make(kind);
        if (!digest)
            return std::nullopt;
        // In steps a digest takes whole (BCrypt and zlib count in 32 bits).
        for (std::size_t at = 0; at < bytes.size(); at += kReadSize)
            digest->Update(bytes.data() + at, std::min<std::size_t>(kReadSize, bytes.size() - at));
        return digest->FinishHex();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::string HexOf(const unsigned char* bytes, std::size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

namespace {

// Files hashed at once: four cores, whatever the number of files. Small
// files cost their opens and reads, which run side by side; large ones read
// ahead on a thread of their own besides.
constexpr std::size_t kHashThreads = 4;
// A file that gives this many whole reads is long: the rest of it is read on
// a thread of its own while the bytes already read are hashed.
constexpr int kReadsBeforeReadAhead = 2;
// The reads that the reading thread may be ahead of the hash.
constexpr std::size_t kReadAheadBuffers = 8;
// How often a hash that waits for the reading thread looks whether it was stopped.
constexpr auto kStopCheck = std::chrono::milliseconds(20);

using StatePtr = std::shared_ptr<ThreadedHashRun::State>;

// Bytes read in order go to every digest, or, in pieces, to the digest of
// the piece they fall in; false when the file runs past its last piece.
class Feeder {
public:
    explicit Feeder(ThreadedHashRun::State& state)
        : m_state(state), m_pieceLeft(state.pieces.empty() ? 0 : state.pieces[0])
    {
    }

    bool Feed(const char* bytes, std::size_t count)
    {
        if (m_state.pieces.empty()) {
            for (const auto& digest : m_state.digests)
                digest->Update(bytes, count);
            return true;
        }
        while (count > 0) {
            while (m_pieceLeft == 0 && m_piece + 1 < m_state.pieces.size())
                m_pieceLeft = m_state.pieces[++m_piece];
            if (m_pieceLeft == 0)
                return false;
            const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_pieceLeft));
            m_state.digests[m_piece]->Update(bytes, step);
            bytes += step;
            count -= step;
            m_pieceLeft -= step;
        }
        return true;
    }

    // At the file's end: its digests, unless, in pieces, the file ended
    // before its last piece did and so is not theirs.
    void Finish()
    {
        const bool whole =
            m_state.pieces.empty() ||
            (m_pieceLeft == 0 && std::all_of(m_state.pieces.begin() + static_cast<std::ptrdiff_t>(m_piece) + 1,
                                             m_state.pieces.end(), [](std::uint64_t length) { return length == 0; }));
        if (!whole)
            return;
        std::vector<std::string> hex;
        for (const auto& digest : m_state.digests)
            hex.push_back(digest->FinishHex());
        m_state.result = std::move(hex);
    }

private:
    ThreadedHashRun::State& m_state;
    std::size_t m_piece = 0;
    std::uint64_t m_pieceLeft;
};

// The rest of a long file, read on a thread of its own into a few buffers
// that the hash empties, so that reading and hashing overlap. The reading
// thread owns the file and closes it when it has read to the end, failed or
// been stopped; a hash that was stopped does not wait for a read in flight.
struct ReadAhead {
    std::mutex guard;
    std::condition_variable changed;
    std::deque<std::pair<std::vector<char>, std::size_t>> full;
    std::vector<std::vector<char>> empty;
    bool ended = false;  // the reader has read to the end
    bool failed = false; // a read failed
    bool stop = false;   // the hash no longer wants the bytes
    bool closed = false; // the reader has closed the file
};

void ReadRest(const std::shared_ptr<ReadAhead>& ahead, std::unique_ptr<FileReader> reader)
{
    for (;;) {
        std::vector<char> buffer;
        {
            std::unique_lock lock(ahead->guard);
            ahead->changed.wait(lock, [&] { return ahead->stop || !ahead->empty.empty(); });
            if (ahead->stop)
                break;
            buffer = std::move(ahead->empty.back());
            ahead->empty.pop_back();
        }
        const std::int64_t count = reader->Read(buffer.data(), kReadSize);
        if (count <= 0) {
            const std::lock_guard lock(ahead->guard);
            (count == 0 ? ahead->ended : ahead->failed) = true;
            break;
        }
        const std::lock_guard lock(ahead->guard);
        ahead->full.emplace_back(std::move(buffer), static_cast<std::size_t>(count));
        ahead->changed.notify_all();
    }
    reader.reset();
    const std::lock_guard lock(ahead->guard);
    ahead->closed = true;
    ahead->changed.notify_all();
}

// Hashes what the reading thread reads; true when it read to the end.
bool HashReadAhead(ThreadedHashRun::State& state, Feeder& feeder, std::unique_ptr<FileReader> reader)
{
    auto ahead = std::make_shared<ReadAhead>();
    for (std::size_t i = 0; i < kReadAheadBuffers; ++i)
        ahead->empty.emplace_back(kReadSize);
    std::thread(ReadRest, ahead, std::move(reader)).detach();
    bool whole = false;
    for (;;) {
        std::vector<char> buffer;
        std::size_t count = 0;
        {
            std::unique_lock lock(ahead->guard);
            while (ahead->full.empty() && !ahead->ended && !ahead->failed && !state.stop)
                ahead->changed.wait_for(lock, kStopCheck);
            if (ahead->full.empty() || state.stop) {
                whole = ahead->full.empty() && ahead->ended && !state.stop;
                break;
            }
            buffer = std::move(ahead->full.front().first);
            count = ahead->full.front().second;
            ahead->full.pop_front();
        }
        const bool fits = feeder.Feed(buffer.data(), count);
        state.done += count;
        const std::lock_guard lock(ahead->guard);
        ahead->empty.push_back(std::move(buffer));
        ahead->changed.notify_all();
        if (!fits)
            break;
    }
    std::unique_lock lock(ahead->guard);
    ahead->stop = true;
    ahead->changed.notify_all();
    // A run that ends of itself ends with its file closed; a stopped one
    // leaves a read in flight to end on its own.
    while (!ahead->closed && !state.stop)
        ahead->changed.wait_for(lock, kStopCheck);
    return whole;
}

// One file: read and hashed on the calling thread while it is short, the
// rest of a long one read ahead on a thread of its own.
void Work(ThreadedHashRun::State& state, std::vector<char>& buffer)
{
    std::unique_ptr<FileReader> reader = state.open();
    Feeder feeder(state);
    int wholeReads = 0;
    while (reader && !state.stop) {
        if (wholeReads == kReadsBeforeReadAhead) {
            if (HashReadAhead(state, feeder, std::move(reader)))
                feeder.Finish();
            return;
        }
        const std::int64_t count = reader->Read(buffer.data(), kReadSize);
        if (count < 0)
            break;
        if (count == 0) {
            reader.reset();
            feeder.Finish();
            return;
        }
        if (!feeder.Feed(buffer.data(), static_cast<std::size_t>(count)))
            break;
        state.done += static_cast<std::uint64_t>(count);
        wholeReads = count == kReadSize ? wholeReads + 1 : 0;
    }
}

// The threads that hash: files are taken in the order they were started, and
// the next is taken as soon as one is done. At most kHashThreads hash files
// that are still wanted; a thread held by a stopped file (a read that blocks
// on a slow device) does not count, so that a new check never waits for an
// old one. The threads wait without waking while there is nothing to hash.
class HashPool {
public:
    void Queue(StatePtr state)
    {
        const std::lock_guard lock(m_guard);
        m_queue.push_back(std::move(state));
        Balance();
    }

    void Queue(std::vector<StatePtr> states)
    {
        const std::lock_guard lock(m_guard);
        for (StatePtr& state : states)
            m_queue.push_back(std::move(state));
        Balance();
    }

    // A file was stopped: its thread may no longer count.
    void Stopped()
    {
        const std::lock_guard lock(m_guard);
        Balance();
    }

private:
    struct Slot {
        StatePtr current;
    };

    std::size_t Wanted() const
    {
        std::size_t wanted = 0;
        for (const auto& slot : m_slots)
            if (slot->current && !slot->current->stop)
                ++wanted;
        return wanted;
    }

    // Under the guard: wakes or adds threads, so that as many files as wait,
    // up to kHashThreads with those already hashing wanted files, have one.
    void Balance()
    {
        const std::size_t wanted = Wanted();
        if (m_queue.empty() || wanted >= kHashThreads)
            return;
        const std::size_t threads = std::min(kHashThreads - wanted, m_queue.size());
        while (m_idle < threads) {
            m_slots.push_back(std::make_unique<Slot>());
            std::thread([this, slot = m_slots.back().get()] { Serve(*slot); }).detach();
            ++m_idle;
        }
        m_wake.notify_all();
    }

    void Serve(Slot& slot)
    {
        std::vector<char> buffer(kReadSize);
        std::unique_lock lock(m_guard);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_queue.empty() && Wanted() < kHashThreads; });
            slot.current = std::move(m_queue.front());
            m_queue.pop_front();
            --m_idle;
            StatePtr state = slot.current;
            lock.unlock();
            if (!state->stop)
                Work(*state, buffer);
            state->finished = true;
            lock.lock();
            slot.current.reset();
            ++m_idle;
            Balance();
        }
    }

    std::mutex m_guard;
    std::condition_variable m_wake;
    std::deque<StatePtr> m_queue;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::size_t m_idle = 0;
};

// Never destroyed: its threads outlive every caller and end with the process.
HashPool& Pool()
{
    static HashPool* pool = new HashPool;
    return *pool;
}

// The batch the runs that this thread starts now wait in, if any.
thread_local std::vector<StatePtr>* t_batch = nullptr;

} // namespace

HashBatch::HashBatch() : m_nested(t_batch != nullptr)
{
    if (!m_nested)
        t_batch = &m_waiting;
}

std::vector<std::unique_ptr<HashRun>> StartHashesTogether(CheckCalls& checks, const std::vector<HashRequest>& files)
{
    const HashBatch batch;
    std::vector<std::unique_ptr<HashRun>> runs;
    runs.reserve(files.size());
    for (const HashRequest& file : files)
        runs.push_back(checks.StartHash(file.name, file.kinds, file.source));
    return runs;
}

HashBatch::~HashBatch()
{
    if (m_nested)
        return;
    t_batch = nullptr;
    if (!m_waiting.empty())
        Pool().Queue(std::move(m_waiting));
}

ThreadedHashRun::ThreadedHashRun(std::function<std::unique_ptr<FileReader>()> open,
                                 std::vector<std::unique_ptr<Digest>> digests, std::vector<std::uint64_t> pieces)
    : m_state(std::make_shared<State>())
{
    m_state->open = std::move(open);
    m_state->digests = std::move(digests);
    m_state->pieces = std::move(pieces);
    const bool ready = !m_state->digests.empty() &&
                       std::all_of(m_state->digests.begin(), m_state->digests.end(),
                                   [](const std::unique_ptr<Digest>& digest) { return digest != nullptr; });
    if (ready && t_batch)
        t_batch->push_back(m_state);
    else if (ready)
        Pool().Queue(m_state);
    else
        m_state->finished = true;
}

ThreadedHashRun::~ThreadedHashRun()
{
    m_state->stop = true;
    if (!m_state->finished)
        Pool().Stopped();
}

std::unique_ptr<HashRun> StartThreadedHash(std::function<std::unique_ptr<FileReader>()> open,
                                           const std::vector<HashKind>& kinds,
                                           const std::function<std::unique_ptr<Digest>(HashKind)>& make)
{
    std::vector<std::unique_ptr<Digest>> digests;
    for (const auto kind : kinds)
        digests.push_back(make(kind));
    return std::make_unique<ThreadedHashRun>(std::move(open), std::move(digests));
}

std::unique_ptr<HashRun> StartThreadedPiecesHash(std::function<std::unique_ptr<FileReader>()> open, HashKind kind,
                                                 const std::vector<std::uint64_t>& lengths,
                                                 const std::function<std::unique_ptr<Digest>(HashKind)>& make)
{
    std::vector<std::unique_ptr<Digest>> digests;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        digests.push_back(make(kind));
    return std::make_unique<ThreadedHashRun>(std::move(open), std::move(digests), lengths);
}

HashProgress ThreadedHashRun::Poll()
{
    HashProgress progress;
    progress.bytesDone = m_state->done;
    progress.finished = m_state->finished;
    if (progress.finished)
        progress.digests = m_state->result;
    return progress;
}

} // namespace tess::platform
