// notifications.json read by the desktop notification stand-in at start: any file is read or
// dropped, and the next scheduled notification writes a file that reads back.
#include "FuzzTarget.h"
#include "platform/core/JsonDepth.h"
#include "platform/services/DesktopLocalNotifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::ScratchDir dir;
    const std::filesystem::path file = dir.path() / engine::DesktopLocalNotifications::FILE_NAME;
    test::ScratchDir::Write(file, fuzz::Bytes(data, size));
    engine::DesktopLocalNotifications notifications(dir.path());
    engine::LocalNotification one;
    one.title = "t";
    one.text = "m";
    notifications.SendNotification(one, "channel");
    test::ReadOutcome outcome;
    const std::optional<std::string> written = test::ScratchDir::Read(file);
    outcome.Expect(written && engine::ParseOutsideJson(*written).is_object(),
                   "the file written reads back as a document");
    return fuzz::Report(outcome);
}
