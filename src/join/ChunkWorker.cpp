#include "join/ChunkWorker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/ListText.h"
#include "join/NameExtraction.h"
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

void ChunkWorker::Settle()
{
    while (m_job != Job::None && !m_worker->WaitIdle(kWaitMs)) {
    }
    m_job = Job::None;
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

namespace {

// The input as the set-up found it; null past the measured ones.
const platform::FileStatus* Measured(const StepRequest& request, const StepPosition& at)
{
    if (at.inputsOpened == 0 || at.inputsOpened > request.measured->size())
        return nullptr;
    return &(*request.measured)[at.inputsOpened - 1];
}

// An input that is another file than the one measured, gives more or fewer
// bytes than it had then (a part still downloading, a file cut short), or was
// written since (a download into a file of its final size) would give an
// output of neither content.
bool Differs(const platform::FileStatus* measured, const platform::FileStatus& now)
{
    return measured && (now.id != measured->id || now.size != measured->size || now.modified != measured->modified);
}

} // namespace

std::uint32_t NextChunksPerCall(std::uint32_t chunks, double seconds, double budgetSeconds, std::uint32_t most)
{
    most = std::max<std::uint32_t>(most, 1);
    if (seconds < budgetSeconds / 8)
        return std::min(most, chunks * 2);
    if (seconds > budgetSeconds / 2) {
        const double fitting = std::floor(chunks * (budgetSeconds / 4) / seconds);
        return static_cast<std::uint32_t>(std::clamp(fitting, 1.0, static_cast<double>(chunks)));
    }
    return std::min(most, chunks);
}

FinishedStep RunJoinStep(platform::FileSystem& files, platform::Platform& clock, const StepRequest& request)
{
    FinishedStep step;
    StepPosition& at = step.position;
    at = request.position;
    const WideString& list = *request.listText;
    const double deadline = clock.SteadySeconds() + request.budgetSeconds;
    WideString name;
    auto end = [&](StepEnd how, std::string reason = {}) {
        step.end = how;
        step.name = name;
        step.reason = std::move(reason);
        return step;
    };
    for (;;) {
        if (at.input == platform::kInvalidFile) {
            name = ExtractName(list, at.listCursor, at.nameLength);
            // The empty name after the last entry is the normal end of the list.
            if (name.empty())
                return end(StepEnd::ListDone);
            at.input = files.OpenInput(name);
            if (at.input == platform::kInvalidFile)
                return end(StepEnd::CannotOpen);
            ++at.inputsOpened;
            at.inputBytesRead = 0;
            at.kernelCopyUnsupported = false;
            // Another input may lie on another device: its first call is one
            // chunk again.
            at.chunksPerCall = 1;
            if (Differs(Measured(request, at), files.StatusOf(at.input)))
                return end(StepEnd::OpenedAnother);
        } else if (name.empty()) {
            name = list.substr(static_cast<std::size_t>(at.listCursor - 2 - at.nameLength),
                               static_cast<std::size_t>(at.nameLength));
        }
        // A read moves what the buffer holds; a kernel copy, which needs no
        // buffer, may move more.
        const std::uint32_t bufferChunks =
            request.size == 0 ? 1 : std::max<std::uint32_t>(1, request.bufferBytes / request.size);
        const std::uint32_t most = at.kernelCopyUnsupported || request.size == 0
                                       ? bufferChunks
                                       : std::max(bufferChunks, kMostCopyBytes / KernelCopySize(request.size));
        ChunkRequest chunkRequest;
        chunkRequest.input = at.input;
        chunkRequest.output = request.output;
        chunkRequest.buffer = request.buffer;
        chunkRequest.size = request.size;
        chunkRequest.chunks = request.readOnly ? 1 : std::clamp<std::uint32_t>(at.chunksPerCall, 1, most);
        chunkRequest.bufferChunks = bufferChunks;
        chunkRequest.inputOffset = at.inputBytesRead;
        chunkRequest.kernelCopyUnsupported = at.kernelCopyUnsupported;
        chunkRequest.readOnly = request.readOnly;
        const double callStart = clock.SteadySeconds();
        const Chunk chunk = FetchChunk(files, chunkRequest);
        // The kernel cannot copy between this input and the output: its other
        // chunks are read and written, without asking again.
        if (chunk.kernelCopyRefused)
            at.kernelCopyUnsupported = true;
        if (chunk.count < 0)
            return end(StepEnd::ReadFailed, files.LastErrorText());
        const auto count = static_cast<std::uint64_t>(chunk.count);
        at.inputBytesRead += count;
        step.bytes += count;
        if (count > 0 && !chunk.written && !request.readOnly) {
            if (auto failure = WriteAll(*request.output, request.buffer, count))
                return end(StepEnd::WriteFailed, std::move(*failure));
        }
        const double callEnd = clock.SteadySeconds();
        if (!request.readOnly)
            at.chunksPerCall = NextChunksPerCall(chunkRequest.chunks, callEnd - callStart, request.budgetSeconds, most);
        const platform::FileStatus* measured = Measured(request, at);
        if (measured && at.inputBytesRead > measured->size)
            return end(StepEnd::Changed);
        // A read that returns nothing is the end; so is a short one that
        // reaches the measured size, without a read more to confirm it.
        const std::uint32_t asked = AskedBytes(chunkRequest, chunk.written);
        const bool atEnd = count == 0 || (measured && count < asked && at.inputBytesRead == measured->size);
        if (atEnd) {
            const platform::FileStatus now = files.StatusOf(at.input);
            if (measured && (at.inputBytesRead != measured->size || now.size != measured->size ||
                             now.modified != measured->modified))
                return end(StepEnd::Changed);
            files.Close(at.input);
            at.input = platform::kInvalidFile;
            name.clear();
            // A last entry without a line break behind it ends the join with
            // its input; so does one before the empty name after the last.
            std::int32_t cursor = at.listCursor;
            std::int32_t length = at.nameLength;
            if (CharAt(list, at.listCursor - 2) == 0 || ExtractName(list, cursor, length).empty())
                return end(StepEnd::ListDone);
        }
        if (request.readOnly || clock.SteadySeconds() >= deadline)
            return step;
    }
}

void ChunkWorker::HandOutStep(const JoinState& join, bool readOnly)
{
    StepRequest request;
    request.listText = &join.ListCopy;
    request.measured = &join.Inputs;
    request.position = {join.ListCursor,   join.NameLength,     join.InputHandle,
                        join.InputsOpened, join.InputBytesRead, join.KernelCopyUnsupported,
                        join.ChunksPerCall};
    request.output = join.Output.get();
    request.buffer = join.ChunkBuffer.get();
    request.bufferBytes = kLargeChunk;
    request.size = static_cast<std::uint32_t>(join.ChunkSize);
    request.readOnly = readOnly;
    request.budgetSeconds = join.StepBudgetSeconds;
    Start(Job::Step, [this, request] { m_step = RunJoinStep(m_files, m_platform, request); });
}

std::optional<FinishedStep> ChunkWorker::StepFinished()
{
    if (!Done(Job::Step))
        return std::nullopt;
    return std::exchange(m_step, FinishedStep{});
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
