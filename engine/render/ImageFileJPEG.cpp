/*
 * Decodes JPEG files into bottom-up grey or RGB images and encodes them again through libjpeg.
 * Library callbacks find their state by casting cinfo->err or cinfo->src back to a context record
 * whose first member is the library's own struct. In Read and Encode, a fatal error formats its
 * text and jumps back to the setjmp point, where the codec is destroyed and the failure logged.
 * Input reaches the decoder through a source manager that refills a fixed buffer from a
 * FileBinary, while output goes to the stream of a replacing file that Save commits after a
 * successful Encode.
 */
#include "engine/render/ImageFileJPEG.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "platform/files/ReplacingFile.h"

namespace KestrelEngine {

namespace {

// libjpeg's error record first, so the library's pointer is also ours. The
// functions that set the jump point hold nothing with a destructor, so the
// jump back skips no clean-up.
struct ErrorContext {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    MessageManager* log;
    const std::string* name;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return, so it leaves by longjmp. The text is formatted
// into the context first, because the jump target destroys cinfo before it logs the message.
void ErrorExit(j_common_ptr cinfo)
{
    ErrorContext* context = reinterpret_cast<ErrorContext*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, context->message);
    std::longjmp(context->jump, 1);
}

// Warnings (a corrupt segment, data ending early) go to the log; decoding goes on.
void OutputMessage(j_common_ptr cinfo)
{
    ErrorContext* context = reinterpret_cast<ErrorContext*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    if (context->log != nullptr)
        context->log->LogWarning("JPEG file \"" + *context->name + "\": " + text);
}

// The context keeps a pointer to name, not a copy, so the string must outlive the codec. This has
// to run before the codec is created, since creation itself reports errors through err. The
// standard handlers are filled in first and then two of them are replaced.
void InstallErrorManager(ErrorContext& context, MessageManager* log, const std::string& name)
{
    jpeg_std_error(&context.manager);
    context.manager.error_exit = ErrorExit;
    context.manager.output_message = OutputMessage;
    context.log = log;
    context.name = &name;
    context.message[0] = '\0';
}

// The manager must stay the first member: cinfo->src points to it and is cast back to this type.
// The file is borrowed, and the buffer belongs to libjpeg's memory pool.
struct SourceContext {
    jpeg_source_mgr manager;
    FileBinary* file;
    JOCTET* buffer;
    bool startOfFile;
};

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<SourceContext*>(cinfo->src)->startOfFile = true;
}

// A read that throws is treated like the end of the file. Both then supply a two-byte end marker,
// so the decoder always receives at least one byte. TRUE tells libjpeg that data is ready; FALSE
// would ask it to suspend.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    SourceContext* source = reinterpret_cast<SourceContext*>(cinfo->src);
    uint32_t got = 0;
    // Nothing may be thrown through libjpeg's frames.
    try {
        source->file->Read(source->buffer, ImageFileJPEG::SOURCE_BUFFER_SIZE, &got);
    } catch (...) {
        got = 0;
    }
    if (got == 0) {
        // Out of data: an end-of-image marker lets the decoder finish.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = cinfo->src;
    // Whole buffers are used up until the rest of the skip lies in the current one. With 1000
    // bytes buffered and full refills, skipping 10000 leaves 9000, then 4904, then 808, and the
    // pointer moves on by 808. Past the end of the file each refill supplies two bytes, so the
    // loop still ends.
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

// There is nothing to release: the caller owns the file, and the record and buffer go with the
// decoder's pool.
void TermSource(j_decompress_ptr)
{ }

void InstallFileSource(j_decompress_ptr cinfo, FileBinary* file)
{
    // Memory from the permanent pool lives until the decoder is destroyed, so a source already
    // installed is reused and both jump-back and normal clean-up free it.
    if (cinfo->src == nullptr) {
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SourceContext)));
        SourceContext* source = reinterpret_cast<SourceContext*>(cinfo->src);
        source->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, ImageFileJPEG::SOURCE_BUFFER_SIZE));
    }
    SourceContext* source = reinterpret_cast<SourceContext*>(cinfo->src);
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInputBuffer;
    source->manager.skip_input_data = SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    // An empty buffer makes the decoder call FillInputBuffer for its first byte.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->file = file;
    source->startOfFile = true;
}

void LogCodecFailure(MessageManager* log, const char* what, const std::string& name, const char* message)
{
    ImageFile::LogError(log, std::string("Failed to ") + what + " \"" + name + "\" JPEG file (" + message + ")");
}

// Running out of memory becomes a false answer, so that Read can destroy the decoder before it
// reports the failure. The image is emptied as well.
bool CreateImage(Image& image, MessageManager* log, uint32_t width, uint32_t height, uint32_t bits)
{
    try {
        image.Create(log, width, height, bits);
        return true;
    } catch (const std::bad_alloc&) {
        image.Destroy();
        return false;
    }
}

// Expects an image of 8 or 24 bits, as every depth other than 8 is treated as three bytes per
// pixel; Save converts beforehand. The stream stays open for the caller to commit.
bool Encode(const Image& image, std::FILE* out, int quality, MessageManager* log, const std::string& name)
{
    jpeg_compress_struct cinfo;
    ErrorContext errors;
    InstallErrorManager(errors, log, name);
    cinfo.err = &errors.manager;
    // setjmp answers 0 when the jump point is set and 1 when ErrorExit comes back, so this block
    // runs for fatal errors raised by the calls below.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&cinfo);
        LogCodecFailure(log, "save", name, errors.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    const bool grey = image.GetBitsPerPixel() == 8;
    cinfo.image_width = image.GetWidth();
    cinfo.image_height = image.GetHeight();
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, which must therefore be set already. They also choose
    // a quality, so the caller's value has to come after them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, FALSE);
    jpeg_stdio_dest(&cinfo, out);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(image.GetWidth()) * (grey ? 1 : 3);
    const uint8_t* pixels = image.GetPixels();
    while (cinfo.next_scanline < cinfo.image_height) {
        // Memory is bottom-up; the file starts with the top row.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + (cinfo.image_height - 1 - cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool ImageFileJPEG::Read(Image& image, MessageManager* log, FileBinary& file, const std::string& name,
                         uint64_t maxPixels)
{
    jpeg_decompress_struct cinfo;
    ErrorContext errors;
    InstallErrorManager(errors, log, name);
    cinfo.err = &errors.manager;
    // The message is still readable after the decoder is gone, because it lives in errors and not
    // in the decoder's pool.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        // A picture cut off by an error is no picture: callers fall back.
        image.Destroy();
        LogCodecFailure(log, "read", name, errors.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    InstallFileSource(&cinfo, &file);
    jpeg_read_header(&cinfo, TRUE);

    // Widening one factor first keeps the product of two 32-bit sizes from wrapping.
    const uint64_t pixelCount = static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height;
    if (pixelCount == 0) {
        jpeg_destroy_decompress(&cinfo);
        ImageFile::LogError(log, ImageFile::IncorrectFormatText(name));
        return false;
    }
    // This is an estimate from the header for the size cap; the true depth comes from
    // output_components once decompression has started.
    const uint32_t depth = cinfo.num_components == 1 ? 8 : 24;
    if ((maxPixels != 0 && pixelCount > maxPixels) ||
        !ImageFile::WithinSizeCap(cinfo.image_width, cinfo.image_height, depth)) {
        const std::string text = ImageFile::TooLargeText(name, cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        ImageFile::LogError(log, text);
        return false;
    }

    jpeg_start_decompress(&cinfo);
    // Only grey and RGB fit the image's depths (CMYK and odd spaces do not).
    if (cinfo.output_components != 1 && cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        ImageFile::LogError(log, ImageFile::UnsupportedFormatText(name));
        return false;
    }
    // One component gives 8 bits and three give 24, the two cases left after the check above.
    if (!CreateImage(image, log, cinfo.output_width, cinfo.output_height,
                     8 * static_cast<uint32_t>(cinfo.output_components))) {
        jpeg_destroy_decompress(&cinfo);
        ImageFile::LogError(log, ImageFile::TooLargeText(name));
        return false;
    }
    uint8_t* pixels = image.GetData();
    const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(cinfo.output_height - 1 - cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) == 0)
            break;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool ImageFileJPEG::Load(Image& image, MessageManager* log, FileManager* files, const std::string& name)
{
    std::unique_ptr<FileBinary> file;
    try {
        file.reset(files->Open(name, false, true));
    } catch (const FileError& error) {
        ImageFile::LogError(log, error.GetText());
        return false;
    }
    return Read(image, log, *file, name);
}

bool ImageFileJPEG::Save(const Image& image, FileManager* files, const std::string& name, int quality)
{
    MessageManager* log = image.GetLog();
    if (image.IsEmpty()) {
        ImageFile::LogError(log, ImageFile::FailedToSaveText(name));
        return false;
    }
    // The caller's image is const, so other depths are converted in a local copy. source points to
    // whichever image is to be encoded, and converted must live until Encode returns.
    Image converted;
    const Image* source = &image;
    if (image.GetBitsPerPixel() != 8 && image.GetBitsPerPixel() != 24) {
        converted.Copy(image);
        converted.ConvertBitsPerPixel(24);
        source = &converted;
    }

    // A name with a colon as its second character, such as C:\\a.jpg, is taken as a full path; any
    // other name is put under the base path.
    const std::string path = (name.size() >= 2 && name[1] == ':') ? name : files->GetBasePath() + "\\" + name;
    CreateDirectories(path);
    // Through a temporary file renamed over the target, as the other formats
    // are written: a full disk or a killed process leaves no partial picture.
    Platform::ReplacingFile out(path);
    if (!out.IsOpen()) {
        ImageFile::LogError(log, WithPlatformCause(ImageFile::FailedToSaveText(name)));
        return false;
    }
    // Encode has already logged its own failure, so no second message is added here.
    if (!Encode(*source, out.GetStream(), quality, log, name))
        return false;
    if (!out.Commit()) {
        ImageFile::LogError(log, ImageFile::FailedToSaveText(name));
        return false;
    }
    return true;
}

} // namespace KestrelEngine
