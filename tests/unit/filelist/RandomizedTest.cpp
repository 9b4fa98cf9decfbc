// Random sequences of list edits and Adds on the real window logic, checked
// step by step against a plain model of the list, its selection and the
// message each step shows. Run with TESS_SEED=<n> to replay one sequence.
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/DirectoryMemory.h"
#include "common/Unit3.h"
#include "fake/FakePlatform.h"
#include "shell/Unit1.h"

namespace tess {
namespace {

using Entries = std::vector<std::u16string>;

// The default comparison covers text, caption and flags, so a right text under a wrong title still
// counts as a mismatch.
struct Message {
    std::u16string text;
    std::u16string caption;
    int flags;
    bool operator==(const Message&) const = default;
};

// What the user sees, kept the simplest way.
struct Model {
    Entries list;
    // No selection is an empty optional here but a negative index in the list box; Run converts
    // before it compares.
    std::optional<int> selected;
    std::u16string inputDir;
    // Empty until an Add first writes it. That differs from a stored empty string, which a first
    // file without a folder leaves behind.
    std::optional<std::u16string> storedDir;
    bool olderSystem = false;

    static Message Refusal(const char* text) { return {fake::Wide(text), u"Error", 0}; }

    // The order of the checks decides which message appears when several apply: a single
    // unselected entry reports the single item, not the missing selection. Down keeps the same
    // order.
    std::optional<Message> Up()
    {
        if (list.empty())
            return Refusal("There are no items in the list.");
        if (list.size() == 1)
            return Refusal("There is only one item in the list.");
        if (!selected)
            return Refusal("An item must be selected!");
        if (*selected == 0)
            return Refusal("Item is on the top.");
        const int s = *selected;
        std::swap(list[s], list[s - 1]);
        selected = s - 1;
        return std::nullopt;
    }

    std::optional<Message> Down()
    {
        if (list.empty())
            return Refusal("There are no items in the list.");
        if (list.size() == 1)
            return Refusal("There is only one item in the list.");
        if (!selected)
            return Refusal("An item must be selected!");
        // Adding one on the left avoids subtracting from an unsigned size.
        if (*selected + 1 == static_cast<int>(list.size()))
            return Refusal("Item is on the bottom.");
        const int s = *selected;
        std::swap(list[s], list[s + 1]);
        selected = s + 1;
        return std::nullopt;
    }

    // Unlike Up and Down, this has no refusal for a single entry, since deleting the only one is a
    // valid edit.
    std::optional<Message> Delete()
    {
        if (list.empty())
            return Refusal("There are no items in the list.");
        if (!selected)
            return Refusal("An item must be selected!");
        const int s = *selected;
        list.erase(list.begin() + s);
        // The size is already the new one here. Deleting 2 of three entries leaves size 2, so the
        // selection moves to 1; deleting 0 of one entry leaves nothing to select.
        if (s < static_cast<int>(list.size()))
            selected = s;
        else if (s > 0)
            selected = s - 1;
        else
            selected.reset();
        return std::nullopt;
    }

    // Returns no message, and the remembered folder outlives the cleared list.
    void ClearAll()
    {
        list.clear();
        selected.reset();
    }

    static bool Breaks(const std::u16string& s) { return s.find(u'\r') != s.npos || s.find(u'\n') != s.npos; }

    // Follows a confirmed or cancelled dialog. A cancel, an empty batch or an empty first name
    // returns before anything is touched, the selection included.
    std::optional<Message> Add(const std::optional<Entries>& chosen)
    {
        if (!chosen || chosen->empty() || chosen->front().empty())
            return std::nullopt;
        const std::u16string& first = chosen->front();
        // The slash stays in the folder: for /data/b it is found at 5, and the first 6 characters
        // give /data/. A name without a slash gives an empty folder, which still replaces the
        // remembered one.
        const auto slash = first.rfind(u'/');
        const std::u16string dir = slash == first.npos ? u"" : first.substr(0, slash + 1);
        // Only the folder part is tested, so /data/cr\r\nlf is refused as an entry and yet sets
        // the folder to /data/.
        if (!Breaks(dir)) {
            inputDir = dir;
            storedDir = dir;
        }
        Entries batch = *chosen;
        // Moves the first name to the end, so A, B, C becomes B, C, A. This comes after the folder
        // was taken, which therefore stays that of the first name the dialog gave.
        if (olderSystem) {
            batch.push_back(batch.front());
            batch.erase(batch.begin());
        }
        std::u16string refused;
        for (const auto& name : batch) {
            if (name.empty())
                continue;
            if (!Breaks(name)) {
                list.push_back(name);
                continue;
            }
            // Each break character gets its own sign, so a CR LF pair shows as two.
            std::u16string shown = name;
            for (auto& c : shown)
                if (c == u'\r' || c == u'\n')
                    c = u'\u21B5';
            refused += (refused.empty() ? u"" : u"\n") + (u"\"" + shown + u"\"");
        }
        // Reached even when every name was refused, so such an Add still drops the selection.
        selected.reset();
        if (refused.empty())
            return std::nullopt;
        return Message{u"These files were not added because their names contain a line break:\n" + refused,
                       u"Tessaline - Error", 16};
    }
};

// Names drawn from a small pool so that repeats are common, with long,
// non-ASCII, empty and line-break names now and then.
std::u16string RandomName(std::mt19937& rng)
{
    static const std::u16string dirs[] = {u"/", u"/data/", u"/home/u/\u00C4rger/", u"/\u65E5\u672C/\U0001F4C1/",
                                          u"/" + std::u16string(1200, u'x') + u"/"};
    static const std::u16string files[] = {
        u"a.bin", u"b", u"\u00E9t\u00E9.txt", u"\U0001F600", std::u16string(1150, u'f'), u"two words"};
    // Each of the four special names comes up once in forty draws. One has the break in its
    // folder, another only in its file name, since the two differ in what is remembered.
    const int kind = std::uniform_int_distribution<int>(0, 39)(rng);
    if (kind == 0)
        return u"";
    if (kind == 1)
        return u"/we\nird/c";
    if (kind == 2)
        return u"/data/cr\r\nlf";
    if (kind == 3)
        return u"nofolder";
    // Five folders and six file names make only 30 paths, so equal entries soon meet in one list.
    return dirs[std::uniform_int_distribution<int>(0, std::size(dirs) - 1)(rng)] +
           files[std::uniform_int_distribution<int>(0, std::size(files) - 1)(rng)];
}

std::optional<Entries> RandomBatch(std::mt19937& rng)
{
    if (std::uniform_int_distribution<int>(0, 7)(rng) == 0)
        return std::nullopt; // cancelled
    // Zero is a possible size, so a confirmed dialog without files is tried as well as a cancelled
    // one.
    Entries batch(std::uniform_int_distribution<int>(0, 5)(rng));
    for (auto& name : batch)
        name = RandomName(rng);
    return batch;
}

std::string Describe(const Entries& list, std::optional<int> selected)
{
    std::ostringstream out;
    out << "[";
    // Long entries are cut for display only. The comparison uses the full text, so two lists that
    // print alike may still differ.
    for (const auto& entry : list)
        out << " \"" << fake::Utf8(entry.size() > 40 ? entry.substr(0, 40) + u"..." : entry) << "\"";
    out << " ] selected " << (selected ? std::to_string(*selected) : "none");
    return out.str();
}

// One sequence on a window of its own.
class Sequence {
public:
    // The order of these members matters: the window is built on the platform, and the list
    // reference is taken from it, so the platform has to be constructed first and destroyed last.
    fake::FakePlatform platform;
    TForm1 form{platform};
    fake::FakeListBox& list = platform.mainWindow->list;

    // Runs one sequence; an empty result when every step matched the model.
    std::string Run(unsigned seed)
    {
        // All choices of a sequence come from this one generator, which is what makes a seed
        // replayable. An extra or reordered draw anywhere changes what every seed stands for.
        std::mt19937 rng(seed);
        const std::pair<int, int> versions[] = {{6, 2}, {10, 0}, {5, 1}, {5, 2}, {5, 3}, {4, 0}};
        // The upper bound is inclusive, so the six versions take 0 to 5, and 6 stands for a
        // version query that fails.
        const int v = std::uniform_int_distribution<int>(0, std::size(versions))(rng);
        Model model;
        if (v == static_cast<int>(std::size(versions))) {
            platform.version.reset();
        } else {
            platform.version = versions[v];
            // Below 5.3 counts as older: 4.0, 5.1 and 5.2 do, 5.3 does not. A failed query leaves
            // the model at its default, not older.
            model.olderSystem = versions[v].first < 5 || (versions[v].first == 5 && versions[v].second <= 2);
        }

        const int steps = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int step = 0; step < steps; ++step) {
            const int action = std::uniform_int_distribution<int>(0, 9)(rng);
            // About one step in thirty runs as if a join were under way. The model then stands
            // still, so the comparisons below require that the window did too.
            const bool joining = std::uniform_int_distribution<int>(0, 29)(rng) == 0;
            form.Joining = joining ? 1 : 0;
            platform.messages.clear();
            std::optional<Message> expected;
            std::string what;
            switch (action) {
            case 0:
            case 1: {
                what = "Add";
                const auto batch = RandomBatch(rng);
                // Assigned rather than appended, because an Add during a join opens no dialog and
                // would leave its answer for the next Add to pick up.
                platform.openAnswers = {batch};
                const std::u16string dirBefore = model.inputDir;
                form.OnClick();
                if (!joining) {
                    // Runs only without a join, as otherwise the last recorded folder would be
                    // that of an earlier dialog, or there would be none to read.
                    if (platform.openDialogInitialDirs.back() != dirBefore)
                        return "step " + std::to_string(step) + ": dialog opened in the wrong folder";
                    expected = model.Add(batch);
                }
                break;
            }
            case 2:
                what = "Up";
                form.OnUp();
                if (!joining)
                    expected = model.Up();
                break;
            case 3:
                what = "Down";
                form.OnDown();
                if (!joining)
                    expected = model.Down();
                break;
            case 4:
                what = "Delete";
                form.OnDelete();
                if (!joining)
                    expected = model.Delete();
                break;
            case 5:
                what = "Clear All";
                form.OnClearAll();
                if (!joining)
                    model.ClearAll();
                break;
            case 6:
                what = "deselect";
                // Set straight on the fake list, without a handler, so it takes effect in the
                // model during a join as well. The same holds for selecting below.
                list.selected = -1;
                model.selected.reset();
                break;
            // Actions 7 to 9 all select, which keeps most edits from ending at the missing
            // selection. With an empty list the step is used up without a comparison, as nothing
            // has changed.
            default:
                if (model.list.empty())
                    continue;
                const int index = std::uniform_int_distribution<int>(0, model.list.size() - 1)(rng);
                what = "select " + std::to_string(index);
                form.ListBox1.Select(index);
                model.selected = index;
                break;
            }
            if (joining)
                what += " while joining";

            const std::optional<int> selected = list.selected < 0 ? std::nullopt : std::optional<int>(list.selected);
            std::optional<Message> shown;
            // Only the last message is kept for the comparison; the size check below catches a
            // step that shows more than one.
            if (!platform.messages.empty()) {
                const auto& m = platform.messages.back();
                shown = Message{m.text, m.caption, m.flags};
            }
            const std::string where = "step " + std::to_string(step) + " (" + what + "): ";
            if (list.items != model.list || selected != model.selected)
                return where + "list " + Describe(list.items, selected) + ", model " +
                       Describe(model.list, model.selected);
            if (platform.messages.size() > 1 || shown != expected)
                return where + "message \"" + (shown ? fake::Utf8(shown->text) : "none") + "\", model \"" +
                       (expected ? fake::Utf8(expected->text) : "none") + "\"";
            // Compared after each kind of step, so an edit that touched the folder, or an Add that
            // updated just one of its two copies, is caught where it happens.
            if (form.InputDir != model.inputDir ||
                platform.settings.ReadDefault(AnsiToWide(kInputDirKey)) != model.storedDir)
                return where + "remembered folder \"" + fake::Utf8(form.InputDir) + "\", model \"" +
                       fake::Utf8(model.inputDir) + "\"";
            if (platform.openDialogsAlive != 0)
                return where + "the open dialog outlived the handler";
        }
        return {};
    }
};

TEST(RandomizedSequences, MatchThePlainModel)
{
    unsigned first = 1;
    unsigned count = 4000;
    // A set TESS_SEED replaces the whole range of 4000 seeds with that single one.
    if (const char* replay = std::getenv("TESS_SEED")) {
        first = static_cast<unsigned>(std::strtoul(replay, nullptr, 10));
        count = 1;
    }
    for (unsigned seed = first; seed < first + count; ++seed) {
        // Each seed gets a window and platform of its own, so a failure depends on its seed alone
        // and replays without the sequences before it.
        const std::string failure = Sequence().Run(seed);
        if (!failure.empty()) {
            ADD_FAILURE() << "seed " << seed << " (replay with TESS_SEED=" << seed << "): " << failure;
            // Stops at the first failing seed, as one broken rule would likely fail many others
            // and bury the report.
            return;
        }
    }
}

} // namespace
} // namespace tess
