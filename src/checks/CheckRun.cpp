#include "checks/CheckRun.h"

#include <algorithm>

#include "common/Unit3.h"

namespace tess {

namespace {

// How often the window shows how far the hashes have come and the run looks
// whether they are done; the system goes from one file to the next itself.
// Thousands of small parts are hashed in a few of these.
constexpr int kPollMs = 5;

// The whole-file hashes of jobs [from, to), started together.
std::vector<std::unique_ptr<platform::HashRun>>
StartWholeFiles(platform::CheckCalls& checks, const std::vector<HashJob>& jobs, std::size_t from, std::size_t to)
{
    std::vector<platform::HashRequest> requests;
    requests.reserve(to - from);
    for (std::size_t job = from; job < to; ++job)
        requests.push_back({jobs[job].path, jobs[job].kinds, jobs[job].source});
    return checks.StartHashes(requests);
}

} // namespace

CheckRun::CheckRun(platform::Platform& platform, ProgressHost& host, int& gate, ProgressUse use,
                   std::string_view heading, std::vector<HashJob> jobs, Done done)
    : m_host(host), m_gate(gate), m_jobs(std::move(jobs)), m_done(std::move(done)), m_results(m_jobs.size())
{
    for (const auto& job : m_jobs)
        m_total += job.size;
    m_progress = host.CreateProgressWindow(use);
    ProgressWindow& progress = *m_progress;
    progress.ProgressBar1.SetMin(0);
    progress.ProgressBar1.SetMax(1000);
    progress.ProgressBar1.SetPosition(0);
    progress.Label1.SetCaption(AnsiToWide(std::string(heading)));
    progress.Label2.SetCaption(AnsiToWide("0%"));
    progress.Label4.SetCaption(WideString{});
    m_gate = 1;
    progress.View->Show();
    // In the jobs' order: the whole-file ones between two in pieces together.
    platform::CheckCalls& checks = platform.Checks();
    m_inFlight.reserve(m_jobs.size());
    std::size_t wholeFrom = 0;
    const auto startWhole = [&](std::size_t to) {
        std::vector<std::unique_ptr<platform::HashRun>> runs = StartWholeFiles(checks, m_jobs, wholeFrom, to);
        for (std::size_t job = wholeFrom; job < to; ++job)
            m_inFlight.push_back({job, std::move(runs[job - wholeFrom])});
    };
    for (std::size_t job = 0; job < m_jobs.size(); ++job) {
        const HashJob& pieces = m_jobs[job];
        if (pieces.pieces.empty())
            continue;
        startWhole(job);
        m_inFlight.push_back(
            {job, checks.StartPiecesHash(pieces.path, pieces.kinds.front(), pieces.pieces, pieces.source)});
        wholeFrom = job + 1;
    }
    startWhole(m_jobs.size());
    m_timer = platform.CreateTimer([this] { Tick(); });
    m_timer->Start(kPollMs);
}

CheckRun::~CheckRun()
{
    if (Running())
        End();
}

void CheckRun::Tick()
{
    // While the break question is open the run waits for its answer: it
    // neither ends nor starts another file under the question.
    if (!Running() || m_progress->BreakQuestionOpen)
        return;
    if (m_progress->CancelRequested) {
        End();
        m_done(true, std::move(m_results));
        return;
    }
    std::uint64_t reading = 0;
    // The files done leave the list in one pass: it may hold thousands.
    const auto ended = std::remove_if(m_inFlight.begin(), m_inFlight.end(), [&](const InFlight& flight) {
        const platform::HashProgress polled = flight.run->Poll();
        if (!polled.finished) {
            reading += polled.bytesDone;
            return false;
        }
        m_results[flight.job] = polled.digests;
        m_finishedBytes += m_jobs[flight.job].size;
        return true;
    });
    m_inFlight.erase(ended, m_inFlight.end());
    if (m_inFlight.empty()) {
        End();
        m_done(false, std::move(m_results));
        return;
    }
    const std::uint64_t done = std::min(m_total, m_finishedBytes + reading);
    const int permille = m_total == 0 ? 0 : static_cast<int>(done * 1000 / m_total);
    m_progress->ProgressBar1.SetPosition(permille);
    m_progress->Label2.SetCaption(AnsiToWide(std::to_string(permille / 10) + "%"));
}

void CheckRun::End()
{
    m_timer->Stop();
    m_inFlight.clear();
    // The main window is ungated before the window goes, as the owner may be
    // activated while it is destroyed.
    m_gate = 0;
    m_host.ProgressWindowClosing();
    m_progress.reset();
}

} // namespace tess
