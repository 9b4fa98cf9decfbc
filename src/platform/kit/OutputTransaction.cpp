#include "platform/kit/OutputTransaction.h"

namespace tess::platform {

namespace {

class Transaction final : public PendingOutput {
public:
    explicit Transaction(std::unique_ptr<OutputSteps> steps) : m_steps(std::move(steps)) {}
    ~Transaction() override
    {
        if (m_state == State::Open || m_state == State::Sealed) {
            m_steps->Remove();
            m_steps->Release();
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    FileHandle Handle() const override { return m_state == State::Open ? m_steps->Handle() : kInvalidFile; }
    std::int64_t Write(const void* buffer, std::uint32_t count) override
    {
        return m_state == State::Open ? m_steps->Write(buffer, count) : -1;
    }
    std::int64_t CopyFrom(FileHandle input, std::uint32_t count) override
    {
        return m_state == State::Open ? m_steps->CopyFrom(input, count) : -1;
    }
    std::string LastErrorText() const override { return m_steps->LastErrorText(); }

    OutputOutcome Seal() override
    {
        if (m_state != State::Open)
            return Outcome();
        // Each step only once the one before it held: the permissions of a
        // file whose data the device refused are worth nothing, and a file
        // that fails to close may have lost its last writes.
        if (!m_steps->Flush() || !m_steps->CopyMetadata() || !m_steps->Close())
            return Fail();
        m_state = State::Sealed;
        return {};
    }

    OutputOutcome Commit() override
    {
        if (m_state == State::Open && Seal().end != OutputEnd::Saved)
            return Outcome();
        if (m_state != State::Sealed)
            return Outcome();
        if (!m_steps->Replace())
            return Fail();
        // From here the name holds the new file, whatever follows.
        m_state = State::Replaced;
        m_outcome.notKept = m_steps->NotKept();
        if (!m_steps->SyncFolder()) {
            m_outcome.end = OutputEnd::SavedNotDurable;
            m_outcome.reason = m_steps->LastErrorText();
        }
        m_steps->Release();
        return m_outcome;
    }

private:
    enum class State { Open, Sealed, Replaced, Removed };

    OutputOutcome Fail()
    {
        m_outcome = {OutputEnd::NotSaved, m_steps->LastErrorText(), {}};
        m_steps->Remove();
        m_steps->Release();
        m_state = State::Removed;
        return m_outcome;
    }
    // What an end already reached came to, asked again.
    OutputOutcome Outcome() const { return m_outcome; }

    std::unique_ptr<OutputSteps> m_steps;
    State m_state = State::Open;
    OutputOutcome m_outcome;
};

} // namespace

std::unique_ptr<PendingOutput> MakePendingOutput(std::unique_ptr<OutputSteps> steps)
{
    return std::make_unique<Transaction>(std::move(steps));
}

} // namespace tess::platform
