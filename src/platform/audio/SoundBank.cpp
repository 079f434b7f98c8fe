#include "platform/audio/SoundBank.h"

#include <map>
#include <set>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/res/Resources.h"

namespace engine {
namespace {

struct Bank {
    bool loaded = false;
    bool allBuilt = true;
    // Map nodes never move, so clip addresses stay valid.
    std::map<std::string, AudioClip, std::less<>> clips;
    std::set<std::string, std::less<>> reportedMissing;
};

Bank& TheBank() {
    static Bank bank;
    return bank;
}

} // namespace

bool SoundBank::LoadAll() {
    Bank& bank = TheBank();
    if (bank.loaded)
        return bank.allBuilt;
    bank.loaded = true;
    for (const std::string& key : Resources::Keys()) {
        if (!key.starts_with(PREFIX))
            continue;
        std::string name = key.substr(PREFIX.size());
        SynthResult built = Synth::Build(name, Resources::LoadText(key).value_or(""));
        if (!built.clip) {
            Log::Error("Audio: sound " + built.error);
            bank.allBuilt = false;
            continue;
        }
        bank.clips.insert_or_assign(std::move(name), std::move(*built.clip));
    }
    Log::Debug("Audio: " + std::to_string(bank.clips.size()) + " sounds built");
    return bank.allBuilt;
}

const AudioClip* SoundBank::Get(std::string_view name) {
    Bank& bank = TheBank();
    if (auto it = bank.clips.find(name); it != bank.clips.end())
        return &it->second;
    if (bank.reportedMissing.emplace(name).second)
        Log::Warning("Audio: no sound named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<std::string> SoundBank::Names() {
    std::vector<std::string> names;
    for (const auto& [name, clip] : TheBank().clips)
        names.push_back(name);
    return names;
}

} // namespace engine
