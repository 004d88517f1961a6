// Model files: any bytes as "KEMLF" through the manager's load (a unit box
// when they cannot be read), then updates, a frame and a pick.
#include <cstddef>
#include <cstdint>

#include "scene_fuzz_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneFuzz::Services& s = SceneFuzz::Get();
    if (!s.WriteData("m\\model.mlf", data, size))
        return 0;
    KestrelEngine::Model* model = s.models->LoadModel("m\\model.mlf", nullptr, 0x40000);
    if (!model)
        __builtin_trap();
    model->GetAnimation()->loop = true;
    model->GetAnimation()->speed = 7.0f;
    model->GetAnimation()->Play();
    for (int i = 0; i < 3; ++i) {
        s.Step();
        s.models->Render();
    }
    float distance = 0;
    model->Pick(KestrelEngine::Ray(KestrelEngine::Vector3(0, 0, 10), KestrelEngine::Vector3(0, 0, -20)), &distance);
    KestrelEngine::Model* copy = s.models->CloneModel(*model, nullptr, 0x20);
    s.models->DestroyModel(copy);
    s.models->DestroyModel(model);
    s.EndInput();
    return 0;
}
