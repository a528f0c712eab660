#include "capture/jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/atomic_file.h"

namespace quintrel {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return.
// It jumps back to EncodeJpeg, which turns the message into an exception.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {}  // warnings are not shown to the user

// The libjpeg calls, free of C++ objects with destructors so that the
// error jump skips nothing that needs cleaning up. Returns false on error.
bool Compress(jpeg_compress_struct& cinfo, ErrorManager& err, const RgbImage& image, unsigned char** buffer,
              unsigned long* size) {
    if (setjmp(err.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);  // JFIF, 2×2 chroma subsampling, standard Huffman tables
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.optimize_coding = FALSE;
    cinfo.restart_interval = 0;
    cinfo.restart_in_rows = 0;
    cinfo.density_unit = 0;
    cinfo.X_density = 1;
    cinfo.Y_density = 1;
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg reads the rows without writing them.
        JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

std::string EncodeJpeg(const RgbImage& image) {
    if (image.Empty()) {
        throw JpegError("cannot save an empty picture (" + std::to_string(image.width) + " x " +
                        std::to_string(image.height) + ") as JPEG");
    }
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw JpegError("picture data does not match its size");
    }
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.output_message = OnMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Compress(cinfo, err, image, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    std::string out;
    if (ok) out.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    if (!ok) throw JpegError(std::string("JPEG encoding failed: ") + err.message);
    return out;
}

void SaveJpeg(const RgbImage& image, const std::string& path) { WriteFileReplacing(path, EncodeJpeg(image)); }

}  // namespace quintrel
