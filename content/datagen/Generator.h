// One part of the sample data (texts, models, fonts, sounds, ...). Each
// generator lives in its own file and registers itself; datagen runs them all
// in name order.
#pragma once

#include <string>
#include <vector>

#include "content/datagen/DataTree.h"

namespace Datagen {

struct GeneratorContext {
    std::string sourcesDir; // host path of content/sources
    DataTree& tree;
};

using GeneratorFunction = void (*)(GeneratorContext& context);

struct GeneratorInfo {
    std::string name;
    GeneratorFunction run;
};

// Every registered generator, sorted by name.
std::vector<GeneratorInfo> RegisteredGenerators();

struct GeneratorRegistration {
    GeneratorRegistration(const char* name, GeneratorFunction run);
};

} // namespace Datagen

// At namespace scope in a generator's file: DATAGEN_GENERATOR(name) { ... }
#define DATAGEN_GENERATOR(id)                                                                                          \
    static void DatagenGenerator_##id(::Datagen::GeneratorContext& context);                                           \
    static const ::Datagen::GeneratorRegistration datagenRegistration_##id(#id, &DatagenGenerator_##id);               \
    static void DatagenGenerator_##id(::Datagen::GeneratorContext& context)
