/*
 * Turns a script, one JSON object per line, into a list of actions ordered by frame. LoadScript
 * reads the file within a size limit and passes its text to ParseScript, which hands each line
 * that is not blank to ParseLine and then sorts what came back. ParseLine picks the action's kind
 * from the one member that names it and checks that kind's values. The first bad line ends the
 * parse with a message that carries its number, so a caller should use the result only when the
 * return value is true.
 */
#include "harness/Script.h"
#include "platform/core/FileAccess.h"
#include "platform/core/JsonDepth.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Orvo::app {
namespace {

using nlohmann::json;

// The result is false in every case, so a check can set the message and leave its caller in one
// return statement.
bool Fail(std::string& error, int line, const std::string& what) {
    error = "--script: line " + std::to_string(line) + ": " + what;
    return false;
}

// A missing or non-numeric member leaves the output as it was. Whole numbers are accepted as well
// as fractions.
bool ReadNumber(const json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return false;
    out = it->get<float>();
    return true;
}

// Both bounds are included, and the output changes only on success. A number written as 3.0 is
// refused, since JSON parsing stores it as floating point. An unsigned value too large for int64_t
// wraps when converted: 18446744073709551615 becomes -1, which the lower bound of 0 used by the
// callers here then rejects.
bool ReadInt(const json& v, int64_t lo, int64_t hi, int64_t& out) {
    if (!v.is_number_integer())
        return false;
    int64_t n = v.get<int64_t>();
    if (n < lo || n > hi)
        return false;
    out = n;
    return true;
}

// Fills the action from one parsed line. Each kind has its own branch that returns, and since
// exactly one kind is present the order of those branches does not decide between kinds. On
// failure the action may be partly filled.
bool ParseLine(const json& obj, int line, ScriptAction& a, std::string& error) {
    if (!obj.is_object())
        return Fail(error, line, "expected a JSON object");
    a.line = line;
    auto frame = obj.find("frame");
    if (frame == obj.end() || !ReadInt(*frame, 0, INT64_C(1) << 40, a.frame))
        return Fail(error, line, "\"frame\" must be a whole number, 0 or more");

    // A new kind needs an entry here, one in the list of known members below and a branch before
    // the drag code at the end, which takes whatever is left to be a drag.
    static const char* kinds[] = {"touch", "key",   "focus", "keyboardFocus", "click",
                                  "dump",  "drag",  "dt",    "reset",         "tap",
                                  "kill",  "plant", "pad",   "stick",         "reduceMotion"};
    // Counting catches both mistakes at once: a line with only "frame" gives 0, and one with both
    // "key" and "dump" gives 2.
    int found = 0;
    for (const char* k : kinds)
        found += obj.contains(k) ? 1 : 0;
    if (found != 1)
        return Fail(
            error, line,
            "needs exactly one of \"touch\", \"key\", \"focus\", \"keyboardFocus\", "
            "\"click\", \"dump\", \"drag\", \"dt\", \"reset\", \"tap\", \"kill\", \"plant\", "
            "\"pad\", \"stick\", \"reduceMotion\"");
    // A misspelled member is refused instead of being ignored, so a typing error cannot quietly
    // change what a script does.
    for (const auto& item : obj.items()) {
        static const char* known[] = {"frame", "touch", "key",   "focus",  "keyboardFocus",
                                      "click", "dump",  "drag",  "dt",     "reset",
                                      "tap",   "kill",  "plant", "pad",    "stick",
                                      "name",  "x",     "y",     "finger", "reduceMotion"};
        const std::string& key = item.key();
        if (std::none_of(std::begin(known), std::end(known),
                         [&](const char* k) { return key == k; }))
            return Fail(error, line, "unknown member \"" + key + "\"");
    }

    if (auto t = obj.find("touch"); t != obj.end()) {
        a.kind = ScriptAction::Kind::Touch;
        std::string phase = t->is_string() ? t->get<std::string>() : "";
        if (phase == "began")
            a.touch = ScriptAction::TouchKind::Began;
        else if (phase == "moved")
            a.touch = ScriptAction::TouchKind::Moved;
        else if (phase == "ended")
            a.touch = ScriptAction::TouchKind::Ended;
        else if (phase == "canceled" || phase == "cancelled")
            a.touch = ScriptAction::TouchKind::Canceled;
        else
            return Fail(error, line,
                        "\"touch\" must be \"began\", \"moved\", \"ended\" or \"canceled\"");
        // A canceled touch needs no position, and its "x" and "y" are not read. The other phases
        // need both.
        if (a.touch != ScriptAction::TouchKind::Canceled &&
            (!ReadNumber(obj, "x", a.x) || !ReadNumber(obj, "y", a.y)))
            return Fail(error, line, "a touch needs numbers \"x\" and \"y\"");
        // Without "finger" the action keeps its default finger.
        if (auto f = obj.find("finger"); f != obj.end()) {
            int64_t finger = 0;
            if (!ReadInt(*f, 0, 9, finger))
                return Fail(error, line, "\"finger\" must be a whole number from 0 to 9");
            a.finger = static_cast<int>(finger);
        }
        return true;
    }
    // Touches have returned by now, so a position or finger found here sits on another kind of
    // action.
    if (obj.contains("x") || obj.contains("y") || obj.contains("finger"))
        return Fail(error, line, "\"x\", \"y\" and \"finger\" belong to a touch");
    // Pads are let through because only "connect" takes a name; the pad branch refuses it for the
    // rest.
    if (obj.contains("name") && !obj.contains("pad"))
        return Fail(error, line, "\"name\" belongs to a pad's \"connect\"");
    if (auto k = obj.find("key"); k != obj.end()) {
        // A value that is not a string becomes an empty optional and so ends in the same message
        // as an unknown key name.
        const std::optional<engine::Key> key =
            k->is_string() ? engine::KeyNamed(k->get<std::string>()) : std::nullopt;
        if (!key)
            return Fail(error, line,
                        "\"key\" must be \"back\" (or \"escape\"), \"enter\", \"space\", "
                        "\"tab\", \"shift+tab\", \"up\", \"down\", \"left\", \"right\", \"w\", "
                        "\"a\", \"s\", \"d\", \"1\", \"2\", \"3\" or \"p\"");
        a.kind = ScriptAction::Kind::Key;
        a.key = *key;
        return true;
    }
    if (auto p = obj.find("pad"); p != obj.end()) {
        const std::string what = p->is_string() ? p->get<std::string>() : "";
        a.kind = ScriptAction::Kind::Pad;
        if (what == "connect") {
            a.pad = ScriptAction::PadKind::Connect;
            // This name stands unless the line gives its own.
            a.name = "Virtual Gamepad";
            if (auto n = obj.find("name"); n != obj.end()) {
                // The limit counts bytes, not characters: a letter that takes two bytes in UTF-8
                // uses up two of the 64.
                if (!n->is_string() || n->get<std::string>().empty() ||
                    n->get<std::string>().size() > 64)
                    return Fail(error, line, "a pad's \"name\" must be a text of 1 to 64 bytes");
                a.name = n->get<std::string>();
            }
            return true;
        }
        if (obj.contains("name"))
            return Fail(error, line, "\"name\" belongs to a pad's \"connect\"");
        if (what == "disconnect") {
            a.pad = ScriptAction::PadKind::Disconnect;
            return true;
        }
        // Anything but the two connection words has to be a button name, and it becomes a single
        // Press action.
        const std::optional<engine::PadButton> button = engine::PadButtonNamed(what);
        if (!button)
            return Fail(error, line,
                        "\"pad\" must be \"connect\", \"disconnect\", \"a\", \"b\", \"start\", "
                        "\"lb\", \"rb\", \"up\", \"down\", \"left\" or \"right\"");
        a.pad = ScriptAction::PadKind::Press;
        a.padButton = *button;
        return true;
    }
    if (auto st = obj.find("stick"); st != obj.end()) {
        // The array and its size are tested before its elements are indexed. Each axis is limited
        // on its own, so [1, 1] passes although its length is above 1.
        if (!st->is_array() || st->size() != 2 || !(*st)[0].is_number() || !(*st)[1].is_number() ||
            std::fabs((*st)[0].get<double>()) > 1.0 || std::fabs((*st)[1].get<double>()) > 1.0)
            return Fail(error, line, "\"stick\" must be [x, y], each from -1 to 1");
        a.kind = ScriptAction::Kind::Stick;
        // The stick shares the x and y fields with touches, so the kind must be known before they
        // are read.
        a.x = (*st)[0].get<float>();
        a.y = (*st)[1].get<float>();
        return true;
    }
    if (auto f = obj.find("focus"); f != obj.end()) {
        if (!f->is_boolean())
            return Fail(error, line, "\"focus\" must be true or false");
        a.kind = ScriptAction::Kind::Focus;
        a.focus = f->get<bool>();
        return true;
    }
    if (auto f = obj.find("keyboardFocus"); f != obj.end()) {
        // Only its loss means anything: another window in front. Its return changes nothing.
        if (!f->is_boolean() || f->get<bool>())
            return Fail(error, line, "\"keyboardFocus\" must be false (another window in front)");
        a.kind = ScriptAction::Kind::KeyboardFocusLost;
        return true;
    }
    if (auto m = obj.find("reduceMotion"); m != obj.end()) {
        if (!m->is_boolean())
            return Fail(error, line, "\"reduceMotion\" must be true or false");
        a.kind = ScriptAction::Kind::Motion;
        a.reduce = m->get<bool>();
        return true;
    }
    // Only an empty or non-text name is refused here; whether such a button exists is not known
    // while parsing.
    if (auto c = obj.find("tap"); c != obj.end()) {
        if (!c->is_string() || c->get<std::string>().empty())
            return Fail(error, line, "\"tap\" must name a button object");
        a.kind = ScriptAction::Kind::Tap;
        a.name = c->get<std::string>();
        return true;
    }
    if (auto c = obj.find("click"); c != obj.end()) {
        if (!c->is_string() || c->get<std::string>().empty())
            return Fail(error, line, "\"click\" must name a button object");
        a.kind = ScriptAction::Kind::Click;
        a.name = c->get<std::string>();
        return true;
    }
    // The limit itself is allowed, while 0 and negative lengths are refused.
    if (auto t = obj.find("dt"); t != obj.end()) {
        // A recorded frame's length; a frame without one lasts 1/60 s.
        if (!t->is_number() || !(t->get<double>() > 0.0) || t->get<double>() > MAX_FRAME_DT)
            return Fail(error, line, "\"dt\" must be a number of seconds above 0, at most 3600");
        a.kind = ScriptAction::Kind::FrameTime;
        a.dt = t->get<double>();
        return true;
    }
    if (auto p = obj.find("plant"); p != obj.end()) {
        if (!p->is_string() || p->get<std::string>() != "preview")
            return Fail(error, line, "\"plant\" must be \"preview\"");
        a.kind = ScriptAction::Kind::Plant;
        a.name = p->get<std::string>();
        return true;
    }
    // The member's presence selects the action, so false is an error and not a way to switch the
    // line off. "reset" and "dump" follow the same rule.
    if (auto k = obj.find("kill"); k != obj.end()) {
        if (!k->is_boolean() || !k->get<bool>())
            return Fail(error, line, "\"kill\" must be true");
        a.kind = ScriptAction::Kind::Kill;
        return true;
    }
    if (auto r = obj.find("reset"); r != obj.end()) {
        if (!r->is_boolean() || !r->get<bool>())
            return Fail(error, line, "\"reset\" must be true");
        a.kind = ScriptAction::Kind::Reset;
        return true;
    }
    if (auto d = obj.find("dump"); d != obj.end()) {
        if (!d->is_boolean() || !d->get<bool>())
            return Fail(error, line, "\"dump\" must be true");
        a.kind = ScriptAction::Kind::Dump;
        return true;
    }
    // at() cannot throw here: one kind is known to be present, and the branches above have
    // returned for the others. For example {"slot": 1, "cell": [3, 4]} gives slot 1, cellX 3,
    // cellY 4, no rest and no flick.
    const json& drag = obj.at("drag");
    int64_t slot = 0, cx = 0, cy = 0;
    if (!drag.is_object() || !drag.contains("slot") || !drag.contains("cell") ||
        !ReadInt(drag.at("slot"), 0, 2, slot) || !drag.at("cell").is_array() ||
        drag.at("cell").size() != 2 || !ReadInt(drag.at("cell")[0], 0, 7, cx) ||
        !ReadInt(drag.at("cell")[1], 0, 7, cy))
        return Fail(error, line, "\"drag\" must be {\"slot\": 0..2, \"cell\": [0..7, 0..7]}");
    // The check for unknown members above sees only the line's top level, so the drag's own
    // members need theirs.
    for (const auto& [key, value] : drag.items())
        if (key != "slot" && key != "cell" && key != "rest" && key != "flick")
            return Fail(error, line, "unknown member \"" + key + "\" of \"drag\"");
    // Stays 0 when the drag names no rest. The largest value, 600 frames, is ten seconds at 1/60 s
    // a frame.
    int64_t rest = 0;
    if (drag.contains("rest") && !ReadInt(drag.at("rest"), 0, 600, rest))
        return Fail(error, line, "\"rest\" of a drag must be a whole number of frames, 0 to 600");
    // The type has to be checked first, because value() below throws when the member exists with
    // another type.
    if (drag.contains("flick") && !drag.at("flick").is_boolean())
        return Fail(error, line, "\"flick\" of a drag must be true or false");
    a.kind = ScriptAction::Kind::Drag;
    a.rest = static_cast<int>(rest);
    a.flick = drag.value("flick", false);
    a.slot = static_cast<int>(slot);
    a.cellX = static_cast<int>(cx);
    a.cellY = static_cast<int>(cy);
    return true;
}

} // namespace

// Clears the output before reading, so nothing of an earlier script remains. After a failure it
// may hold the actions of the lines before the bad one, not yet sorted and with lastFrame not
// worked out.
bool ParseScript(const std::string& text, Script& out, std::string& error) {
    out = {};
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Blank lines are counted too, so the number in a message matches the line in the file.
        ++line;
        // The carriage return is in the set so that an empty line of a file with Windows line ends
        // also counts as blank.
        if (raw.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        json obj = engine::ParseOutsideJson(raw);
        if (obj.is_discarded())
            return Fail(error, line, "not valid JSON");
        ScriptAction a;
        if (!ParseLine(obj, line, a, error))
            return false;
        out.actions.push_back(std::move(a));
    }
    // Lines may stand in any order, but actions of the same frame must keep the order they were
    // written in, such as a touch that begins and ends within one frame. Lines with frames 5, 3
    // and 5 come out as the second, the first and the third.
    std::stable_sort(
        out.actions.begin(), out.actions.end(),
        [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    // A script without actions is valid and leaves lastFrame at its initial value.
    for (const ScriptAction& a : out.actions)
        out.lastFrame = std::max(out.lastFrame, a.frame);
    return true;
}

// Anything but a regular file that could be read is reported with its path and without a line
// number, and the output is then left untouched. Otherwise the result and the message are those of
// ParseScript.
bool LoadScript(const std::string& path, Script& out, std::string& error) {
    const engine::FileRead read = engine::ReadFileBounded(path, MAX_SCRIPT_BYTES);
    if (read.state != engine::FileState::Regular) {
        error = "--script: cannot read " + engine::ReadProblem(path, read);
        return false;
    }
    return ParseScript(read.bytes, out, error);
}

} // namespace Orvo::app
