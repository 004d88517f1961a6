/*
 * Runs PCM samples through the Vorbis encoder and gathers the finished Ogg pages in one byte
 * vector. Samples go into the analysis state in chunks, come out as blocks, become packets and are
 * packed into pages by the stream. Output lags behind input, so the loop goes on after the last
 * sample until the stream has been drained.
 */
#include "content/forge/OggWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace Forge {

namespace {

// A page only points into the stream's own buffers, so it has to be copied before the next call on
// that stream.
void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, const OggOptions& options)
{
    if (options.channels < 1 || options.channels > 2)
        throw std::runtime_error("Ogg writer: one or two channels");
    vorbis_info info;
    vorbis_info_init(&info);
    // Nothing but info is set up at this point, so it is all there is to clear on failure.
    if (vorbis_encode_init_vbr(&info, options.channels, options.rate, options.quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("Ogg writer: the encoder refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, options.serial);

    std::vector<uint8_t> out;
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    // Vorbis requires these three packets first and in this order.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    ogg_page page;
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // An incomplete last frame is dropped: 5 stereo samples make 2 frames.
    const size_t frames = samples.size() / size_t(options.channels);
    const size_t chunk = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0, which tells the encoder
        // that the input has ended.
        size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0); // end of data
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            // The encoder wants one float array per channel, so the samples are split up and
            // scaled: -32768 becomes -1 and 16384 becomes 0.5.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < options.channels; ++c)
                    buffer[c][i] = samples[(done + i) * options.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
        // Pushes out what is left in a partly filled page. The flag is then set in any case, so
        // the loop ends even if no page was marked as last.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(out, page);
                if (ogg_page_eos(&page))
                    eos = true;
            }
            eos = true;
        }
    }

    // Cleared in reverse order of setup, since the block refers to dsp and dsp to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace Forge
