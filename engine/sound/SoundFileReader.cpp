/*
 * Holds the file that a reader decodes from: one constructor opens it, the other leaves it null,
 * and CloseFile nulls the pointer so that the destructor may run after an earlier close.
 */
#include "engine/sound/SoundFileReader.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"

namespace KestrelEngine {

SoundFileReader::SoundFileReader(MessageManager* log, FileManager* files, const std::string& name)
    : log(log), files(files), name(name), fileName(GetDataPath(name))
{
    file = files->Open(fileName, false, false);
}

SoundFileReader::SoundFileReader(MessageManager* log, FileManager* files) : log(log), files(files)
{ }

SoundFileReader::~SoundFileReader()
{
    CloseFile();
}

void SoundFileReader::CloseFile()
{
    delete file;
    file = nullptr;
}

} // namespace KestrelEngine
