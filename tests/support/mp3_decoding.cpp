/*
 * Decodes a whole MP3 into 16-bit samples, taking the length from a full scan and the bit rate
 * from the first frame that yields data.
 */
#include "support/mp3_decoding.h"

#include <mpg123.h>

namespace lumor::test {

DecodedMp3 decodeMp3(const std::string& path) {
    DecodedMp3 out;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return out;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(mh, path.c_str()) == MPG123_OK && mpg123_scan(mh) == MPG123_OK) {
        out.length = long(mpg123_length(mh));
        int encoding = 0;
        mpg123_getformat(mh, &out.rate, &out.channels, &encoding);
        // Clearing the accepted formats leaves the one set next, so the decoder must deliver the
        // 16-bit samples the cast below relies on.
        mpg123_format_none(mh);
        mpg123_format(mh, out.rate, out.channels, MPG123_ENC_SIGNED_16);
        unsigned char buffer[16384];
        size_t got = 0;
        bool first = true;
        for (;;) {
            err = mpg123_read(mh, buffer, sizeof buffer, &got);
            const auto* s = reinterpret_cast<const std::int16_t*>(buffer);
            // got counts bytes, two per sample. Appending comes before the status check because
            // the call that ends the loop may still deliver data.
            out.samples.insert(out.samples.end(), s, s + got / 2);
            if (first && got > 0) {
                mpg123_frameinfo info{};
                mpg123_info(mh, &info);
                out.bitRateKbps = info.bitrate;
                out.constantBitRate = info.vbr == MPG123_CBR;
                first = false;
            }
            if (err == MPG123_DONE) {
                out.ok = true;
                break;
            }
            // A new format is a notice, not a failure, so reading goes on; other codes stop with
            // ok still false.
            if (err != MPG123_OK && err != MPG123_NEW_FORMAT) break;
        }
        mpg123_close(mh);
    }
    mpg123_delete(mh);
    return out;
}

}  // namespace lumor::test
