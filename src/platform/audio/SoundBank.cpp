#include "platform/audio/SoundBank.h"

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessMemory.h"
#include "platform/res/Resources.h"

namespace engine {
namespace {

struct Bank {
    bool started = false;
    bool withSamples = true;
    bool finished = false;
    bool allBuilt = true;
    // Map nodes never move, so clip addresses stay valid. The worker fills the clips' samples
    // (never the map itself) and then sets `ready`.
    std::map<std::string, AudioClip, std::less<>> clips;
    std::vector<std::pair<std::string, std::string>> descriptions; // name, text
    std::vector<std::string> errors;
    std::atomic<bool> ready{false};
    std::thread worker;
    std::set<std::string, std::less<>> reportedMissing;

    ~Bank() {
        if (worker.joinable())
            worker.join();
    }
};

Bank& TheBank() {
    static Bank bank;
    return bank;
}

void BuildClips(Bank& bank) {
    for (auto& [name, text] : bank.descriptions) {
        SynthResult built =
            bank.withSamples ? Synth::Build(name, text) : Synth::MeasureOnly(name, text);
        if (!built.clip) {
            bank.errors.push_back("Audio: sound " + built.error);
            continue;
        }
        AudioClip& clip = bank.clips.find(name)->second;
        clip.samples = std::move(built.clip->samples);
        clip.silentLength = built.clip->silentLength;
    }
    // The descriptions are not needed again, and rendering left megabytes of freed scratch
    // buffers in the heap: both go back to the system.
    bank.descriptions.clear();
    bank.descriptions.shrink_to_fit();
    if (bank.withSamples)
        ReturnFreeMemory();
    bank.ready.store(true, std::memory_order_release);
}

} // namespace

void SoundBank::StartLoading(bool withSamples) {
    Bank& bank = TheBank();
    if (bank.started)
        return;
    bank.started = true;
    bank.withSamples = withSamples;
    for (const std::string& key : Resources::Keys()) {
        if (!key.starts_with(PREFIX))
            continue;
        std::string name = key.substr(PREFIX.size());
        bank.clips[name].name = name;
        bank.descriptions.emplace_back(name, std::string(Resources::LoadText(key).value_or("")));
    }
#if defined(__EMSCRIPTEN__)
    // The web build has no worker threads: the clips are built in FinishLoading.
#else
    // Measuring takes no time worth a thread: it is done in FinishLoading.
    if (withSamples)
        bank.worker = std::thread([&bank] { BuildClips(bank); });
#endif
}

bool SoundBank::FinishLoading() {
    Bank& bank = TheBank();
    StartLoading();
    if (bank.finished)
        return bank.allBuilt;
    if (bank.worker.joinable())
        bank.worker.join();
    else
        BuildClips(bank);
    bank.finished = true;
    for (const std::string& error : bank.errors)
        Log::Error(error);
    bank.allBuilt = bank.errors.empty();
    Log::Debug("Audio: " + std::to_string(bank.clips.size() - bank.errors.size()) +
               " sounds built");
    return bank.allBuilt;
}

bool SoundBank::LoadAll() {
    return FinishLoading();
}

bool SoundBank::Ready() {
    return TheBank().ready.load(std::memory_order_acquire);
}

bool SoundBank::Owns(const AudioClip* clip) {
    for (const auto& [name, c] : TheBank().clips)
        if (&c == clip)
            return true;
    return false;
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
