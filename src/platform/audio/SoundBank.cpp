#include "platform/audio/SoundBank.h"

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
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
    // Where building in pieces has got to: the next description, and the clip being made.
    std::size_t next = 0;
    std::optional<SynthJob> job;
    std::set<std::string, std::less<>> reportedMissing;

    // Destroying a thread that is still joinable ends the process, so a bank whose loading was
    // never finished waits for its worker here.
    ~Bank() {
        if (worker.joinable())
            worker.join();
    }
};

Bank& TheBank() {
    static Bank bank;
    return bank;
}

void Keep(Bank& bank, const std::string& name, SynthResult built) {
    if (!built.clip) {
        bank.errors.push_back("Audio: sound " + built.error);
        return;
    }
    AudioClip& clip = bank.clips.find(name)->second;
    clip.samples = std::move(built.clip->samples);
    clip.silentLength = built.clip->silentLength;
}

// One piece of the bank: a piece of the clip being made, or a whole clip measured. False
// once every clip is made and the bank is ready.
bool BuildPiece(Bank& bank) {
    if (bank.next < bank.descriptions.size()) {
        const auto& [name, text] = bank.descriptions[bank.next];
        if (!bank.withSamples) {
            Keep(bank, name, Synth::MeasureOnly(name, text));
            ++bank.next;
            return true;
        }
        if (!bank.job)
            bank.job.emplace(name, text);
        if (!bank.job->Step()) {
            Keep(bank, name, bank.job->TakeResult());
            bank.job.reset();
            ++bank.next;
        }
        return true;
    }
    // The descriptions are not needed again, and rendering left megabytes of freed scratch
    // buffers in the heap: both go back to the system.
    bank.descriptions.clear();
    bank.descriptions.shrink_to_fit();
    if (bank.withSamples)
        ReturnFreeMemory();
    bank.ready.store(true, std::memory_order_release);
    return false;
}

void BuildClips(Bank& bank) {
    while (BuildPiece(bank)) {
    }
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

bool SoundBank::ContinueLoading(double seconds) {
    Bank& bank = TheBank();
    StartLoading();
    if (bank.finished)
        return true;
    if (bank.worker.joinable()) {
        if (!Ready())
            return false;
    } else {
        const auto start = std::chrono::steady_clock::now();
        while (BuildPiece(bank))
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                seconds)
                return false;
    }
    FinishLoading();
    return true;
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
    // The insertion succeeds the first time a name is asked for, which keeps repeated lookups from
    // filling the log.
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
