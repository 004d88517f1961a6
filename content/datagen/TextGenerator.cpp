// The localised text files: data\ui\texts\<code>\<group>.ini for every
// language and group under content/sources/texts, as UTF-16LE with its mark.
#include "content/datagen/Generator.h"
#include "content/datagen/TextSources.h"
#include "content/forge/TextFileWriter.h"

DATAGEN_GENERATOR(texts)
{
    for (const Datagen::TextLanguage& language : Datagen::ReadTextSources(context.sourcesDir))
        for (const Datagen::TextGroup& group : language.groups)
            context.tree.Add("data\\ui\\texts\\" + language.code + "\\" + group.name + ".ini",
                             Forge::BuildTextFile(group.entries, KestrelEngine::TextEncoding::Utf16LittleEndian));
}
