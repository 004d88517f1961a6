// Shared pieces of the sound tests: a temporary data tree, the engine
// services a sound device needs, a device over the null output, and the log
// as plain lines.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/SoundSystem_DS7.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "support/TempFolder.h"

namespace SoundTest {

// The shared temporary folder, with the sounds' data folder.
class DataFolder : public TempFolder {
public:
    // Writes data/<name> (the sound name as the engine is given it).
    void WriteSound(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        WriteFile("data/" + name, bytes);
    }
};

// The log as lines: plain messages as given, errors as "E:" + text.
inline std::vector<std::string> Lines(const KestrelEngine::MessageManager& log, unsigned from = 0)
{
    std::vector<std::string> lines;
    for (unsigned i = from; i < log.GetRecordCount(); ++i) {
        KestrelEngine::MessageRecord record = log.GetRecord(i);
        std::string text = record.text;
        if (record.type == KestrelEngine::MessageType::Error) {
            size_t start = text.find("Error: ");
            size_t end = text.rfind('!');
            start = start == std::string::npos ? 0 : start + 7;
            if (end == std::string::npos || end < start)
                end = text.size();
            lines.push_back("E:" + text.substr(start, end - start));
        } else {
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            lines.push_back(text);
        }
    }
    return lines;
}

inline bool HasLine(const KestrelEngine::MessageManager& log, const std::string& line)
{
    for (const std::string& l : Lines(log))
        if (l == line)
            return true;
    return false;
}

// Services for a device on the null output. Faults are cleared and the SDL
// output restored when it goes.
struct Services {
    DataFolder dir;
    KestrelEngine::MessageManager log{"Sound test", false, false, "", ""};
    std::unique_ptr<KestrelEngine::FileManager> files;
    std::unique_ptr<KestrelEngine::TimerManager> timers;
    std::unique_ptr<KestrelEngine::SoundSystem_DS7> system;

    Services()
    {
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        Platform::ClearDirectSoundFaults();
        files = std::make_unique<KestrelEngine::FileManager>(&log, dir.Win(), "");
        timers = std::make_unique<KestrelEngine::TimerManager>();
    }
    ~Services()
    {
        system.reset();
        Platform::ClearDirectSoundFaults();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
    }

    void StartSystem(bool use3D = false)
    {
        system =
            std::make_unique<KestrelEngine::SoundSystem_DS7>(&log, files.get(), timers.get(), nullptr, nullptr, use3D);
    }

    std::vector<int16_t> Advance(uint32_t frames) { return Platform::AdvanceSoundOutput(system->GetDevice(), frames); }
};

} // namespace SoundTest
