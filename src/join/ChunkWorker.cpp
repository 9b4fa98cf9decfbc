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

void ChunkWorker::Start(Job job, std::function<void()> task)
{
    m_job = job;
    m_worker->Start(std::move(task));
}

bool ChunkWorker::Done(Job job)
{
    if (m_job != job || !m_worker->WaitIdle(kWaitMs))
        return false;
    m_job = Job::None;
    return true;
}

void ChunkWorker::HandOutProbe(const WideString& listText)
{
    Start(Job::Probe, [this, &listText] { m_probed = ProbeInputs(m_platform, listText); });
}

std::optional<ProbeFlags> ChunkWorker::ProbeFinished()
{
    if (!Done(Job::Probe))
        return std::nullopt;
    return m_probed;
}

void ChunkWorker::HandOutOpen(const WideString& name)
{
    Start(Job::Open, [this, name] {
        OpenedInput opened;
        opened.handle = m_files.OpenInput(name);
        if (opened.handle != platform::kInvalidFile)
            opened.status = m_files.StatusOf(opened.handle);
        m_opened = opened;
    });
}

std::optional<OpenedInput> ChunkWorker::OpenFinished()
{
    if (!Done(Job::Open))
        return std::nullopt;
    return std::exchange(m_opened, OpenedInput{});
}

void ChunkWorker::HandOut(const JoinState& join, bool readOnly)
{
    const ChunkRequest request = NextChunk(join, readOnly);
    Start(Job::Chunk, [this, request] {
        FinishedChunk finished;
        finished.chunk = FetchChunk(m_files, request);
        const std::int64_t count = finished.chunk.count;
        if (count < 0)
            finished.readFailure = m_files.LastErrorText();
        else if (count == 0)
            finished.atEnd = m_files.StatusOf(request.input);
        else if (!finished.chunk.written && !request.readOnly)
            finished.writeFailure = WriteAll(*request.output, request.buffer, static_cast<std::uint64_t>(count));
        m_finished = std::move(finished);
    });
}

void ChunkWorker::HandOutRepaired(const JoinState& join, bool readOnly)
{
    Start(Job::Chunk, [this, output = join.Repaired, offset = join.RepairedOffset, buffer = join.ChunkBuffer.get(),
                       size = static_cast<std::uint32_t>(join.ChunkSize), handle = join.Output.get(), readOnly] {
        FinishedChunk finished;
        finished.chunk.count = output->Read(offset, buffer, size);
        const std::int64_t count = finished.chunk.count;
        if (count < 0)
            finished.readFailure = output->Failure().reason;
        else if (count > 0 && !readOnly)
            finished.writeFailure = WriteAll(*handle, buffer, static_cast<std::uint64_t>(count));
        m_finished = std::move(finished);
    });
}

std::optional<FinishedChunk> ChunkWorker::ChunkFinished()
{
    if (!Done(Job::Chunk))
        return std::nullopt;
    return std::exchange(m_finished, FinishedChunk{});
}

void ChunkWorker::HandOutSeal(platform::PendingOutput& output, const WideString& listText)
{
    Start(Job::OutputEnd, [this, &output, &listText] {
        m_files.CarryZoneMark(output.Handle(), SplitLines(listText));
        m_outputEnd = output.Seal();
    });
}

void ChunkWorker::HandOutCommit(platform::PendingOutput& output)
{
    Start(Job::OutputEnd, [this, &output] { m_outputEnd = output.Commit(); });
}

std::optional<platform::OutputOutcome> ChunkWorker::OutputFinished()
{
    if (!Done(Job::OutputEnd))
        return std::nullopt;
    return std::exchange(m_outputEnd, platform::OutputOutcome{});
}

} // namespace tess
