// notifications.json read by the desktop notification stand-in at start: any file is read or
// kept aside whole, and the next scheduled notification writes a file that reads back.
#include "FuzzTarget.h"
#include "platform/core/JsonDepth.h"
#include "platform/services/DesktopLocalNotifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::ScratchDir dir;
    const std::filesystem::path file = dir.path() / engine::DesktopLocalNotifications::FILE_NAME;
    test::ScratchDir::Write(file, fuzz::Bytes(data, size));
    // Decides what is expected below: an object such as {} counts as a schedule, while an array
    // such as [1] must be moved aside.
    const bool schedule = engine::ParseOutsideJson(fuzz::Bytes(data, size)).is_object();
    // Constructed after the input is on disk, so that it finds the file; the send below then makes
    // it write its own.
    engine::DesktopLocalNotifications notifications(dir.path());
    engine::LocalNotification one;
    one.title = "t";
    one.text = "m";
    notifications.SendNotification(one, "channel");
    test::ReadOutcome outcome;
    const std::optional<std::string> written = test::ScratchDir::Read(file);
    // The test of the optional comes first, so a missing file fails the check instead of being
    // dereferenced.
    outcome.Expect(written && engine::ParseOutsideJson(*written).is_object(),
                   "the file written reads back as a document");
    size_t aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("notifications.json.bad-")) {
            ++aside;
            // A copy that can't be read gives an empty optional, which equals no bytes, not even
            // an empty input.
            outcome.Expect(test::ScratchDir::Read(entry.path()) == fuzz::Bytes(data, size),
                           "a file that is no schedule is kept aside whole");
        }
    // The exact count catches both a lost input (0 where 1 is due) and a needless or second copy.
    outcome.Expect(aside == (schedule ? 0u : 1u), "only a file that is no schedule is kept aside");
    return fuzz::Report(outcome);
}
