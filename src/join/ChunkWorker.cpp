#include "join/ChunkWorker.h"

#include <utility>

#include "common/ListText.h"
#include "join/RepairedOutput.h"

namespace tess {

void ChunkWorkerDeleter::operator()(ChunkWorker* worker) const
{
    delete worker;
}

ChunkWorker::ChunkWorker(platform::Platform& platform)
    : m_platform(platform), m_files(platform.Files()), m_worker(platform.CreateWorker())
{
}

void ChunkWorker::HandOut(JoinState& join, bool readOnly)
{
    const ChunkRequest request = NextChunk(join, readOnly);
    m_inFlight = true;
    m_worker->Start([this, request] {
        FinishedChunk finished;
        finished.chunk = FetchChunk(m_files, request);
        const std::int64_t count = finished.chunk.count;
        if (count < 0)
            finished.readFailure = m_files.LastErrorText();
        else if (count > 0 && !finished.chunk.written && !request.readOnly)
            finished.writeFailure =
                WriteAll(m_files, request.output, request.buffer, static_cast<std::uint64_t>(count));
        m_finished = std::move(finished);
    });
}

void ChunkWorker::HandOutRepaired(JoinState& join, bool readOnly)
{
    m_inFlight = true;
    m_worker->Start([this, output = join.Repaired, offset = join.RepairedOffset, buffer = join.ChunkBuffer.get(),
                     size = static_cast<std::uint32_t>(join.ChunkSize), handle = join.OutputHandle, readOnly] {
        FinishedChunk finished;
        finished.chunk.count = output->Read(offset, buffer, size);
        const std::int64_t count = finished.chunk.count;
        if (count < 0)
            finished.readFailure = output->Failure().reason;
        else if (count > 0 && !readOnly)
            finished.writeFailure = WriteAll(m_files, handle, buffer, static_cast<std::uint64_t>(count));
        m_finished = std::move(finished);
    });
}

std::optional<FinishedChunk> ChunkWorker::Finished(JoinState& join)
{
    if (!m_inFlight || !m_worker->WaitIdle(kWaitMs))
        return std::nullopt;
    m_inFlight = false;
    if (m_finished.chunk.kernelCopyRefused)
        join.KernelCopyUnsupported = true;
    return std::exchange(m_finished, FinishedChunk{});
}

void ChunkWorker::HandOutProbe(const WideString& listText)
{
    m_inFlight = true;
    m_worker->Start([this, &listText] {
        // The probe walks the list with a cursor and handle of its own.
        JoinState walk;
        m_probed = ProbeInputs(m_platform, walk, listText);
    });
}

std::optional<ProbeFlags> ChunkWorker::ProbeFinished()
{
    if (!m_inFlight || !m_worker->WaitIdle(kWaitMs))
        return std::nullopt;
    m_inFlight = false;
    return m_probed;
}

void ChunkWorker::HandOutCommit(platform::FileHandle output, const WideString& listText)
{
    m_inFlight = true;
    m_worker->Start([this, output, &listText] {
        // Put in place only what the device holds: a flush that fails leaves
        // the old file where it is.
        m_commitFailure.reset();
        m_files.CarryZoneMark(output, SplitLines(listText));
        if (!m_files.FlushOutput(output)) {
            m_commitFailure = m_files.LastErrorText();
            m_files.DiscardOutput(output);
        } else if (!m_files.CommitOutput(output)) {
            m_commitFailure = m_files.LastErrorText();
        }
    });
}

std::optional<std::optional<std::string>> ChunkWorker::CommitFinished()
{
    if (!m_inFlight || !m_worker->WaitIdle(kWaitMs))
        return std::nullopt;
    m_inFlight = false;
    return m_commitFailure;
}

} // namespace tess
