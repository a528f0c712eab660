#include "platform/screen_grab.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace quintrel {
namespace {

// Replies of xcb are malloc'ed; errors too.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct ConnectionDeleter {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

// X11 sizes and coordinates are 16-bit.
constexpr int kMaxSide = 32767;

// A GetImage reply is kept below this size; a larger rectangle is read in
// bands of rows.
constexpr std::size_t kMaxBandBytes = 8u << 20;

struct Screen {
    const xcb_setup_t* setup = nullptr;
    const xcb_screen_t* screen = nullptr;
};

// The connection to $DISPLAY and its default screen; nullptrs when there is
// no usable X server.
Connection Connect(Screen& out) {
    int screen_number = 0;
    Connection connection(xcb_connect(nullptr, &screen_number));
    if (!connection || xcb_connection_has_error(connection.get()) != 0) {
        return nullptr;
    }
    out.setup = xcb_get_setup(connection.get());
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(out.setup);
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0 || screens.data == nullptr) {
        return nullptr;
    }
    out.screen = screens.data;
    return connection;
}

int MaskShift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int MaskBits(std::uint32_t mask) {
    mask >>= MaskShift(mask);
    int bits = 0;
    while ((mask & 1u) != 0) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// One colour channel of a pixel scaled to 0..255.
struct Channel {
    std::uint32_t mask;
    int shift;
    int bits;

    explicit Channel(std::uint32_t m) : mask(m), shift(MaskShift(m)), bits(MaskBits(m)) {}

    std::uint8_t Of(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
        const std::uint32_t max = (1u << bits) - 1;
        return static_cast<std::uint8_t>((value * 255u + max / 2) / max);
    }
};

std::uint32_t ReadPixel(const std::uint8_t* p, int bytes, bool msb_first) {
    std::uint32_t value = 0;
    if (msb_first) {
        for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    } else {
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    }
    return value;
}

bool Intersect(const xcb_get_geometry_reply_t& a, const xcb_get_geometry_reply_t& b) {
    const int aw = a.width + 2 * a.border_width;
    const int ah = a.height + 2 * a.border_width;
    const int bw = b.width + 2 * b.border_width;
    const int bh = b.height + 2 * b.border_width;
    return a.x < b.x + bw && b.x < a.x + aw && a.y < b.y + bh && b.y < a.y + ah;
}

// The format of the screen's root visual, or nullopt when the server does
// not describe it.
std::optional<X11PixelFormat> RootFormat(const Screen& s, int depth) {
    X11PixelFormat format;
    bool found_format = false;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(s.setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            format.bits_per_pixel = f.data->bits_per_pixel;
            format.scanline_pad = f.data->scanline_pad;
            found_format = true;
            break;
        }
    }
    if (!found_format) return std::nullopt;
    format.msb_first = s.setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.screen); d.rem > 0; xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->visual_id != s.screen->root_visual) continue;
            const std::uint8_t cls = v.data->_class;
            format.indexed = cls != XCB_VISUAL_CLASS_TRUE_COLOR && cls != XCB_VISUAL_CLASS_DIRECT_COLOR;
            format.red_mask = v.data->red_mask;
            format.green_mask = v.data->green_mask;
            format.blue_mask = v.data->blue_mask;
            return format;
        }
    }
    return std::nullopt;
}

// The colours of colormap entries, asked from the server in chunks.
std::vector<std::uint32_t> QueryColors(xcb_connection_t* c, xcb_colormap_t colormap,
                                       const std::vector<std::uint32_t>& pixels) {
    constexpr std::size_t kChunk = 16384;
    std::vector<std::uint32_t> colours;
    colours.reserve(pixels.size());
    for (std::size_t at = 0; at < pixels.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, pixels.size() - at);
        xcb_generic_error_t* error = nullptr;
        Reply<xcb_query_colors_reply_t> reply(xcb_query_colors_reply(
            c, xcb_query_colors(c, colormap, static_cast<std::uint32_t>(n), pixels.data() + at), &error));
        Reply<xcb_generic_error_t> error_holder(error);
        if (!reply || xcb_query_colors_colors_length(reply.get()) != static_cast<int>(n)) {
            throw ScreenGrabError("the X server did not give the colours of the screen's colormap");
        }
        const xcb_rgb_t* rgb = xcb_query_colors_colors(reply.get());
        for (std::size_t i = 0; i < n; ++i) {
            colours.push_back(static_cast<std::uint32_t>(rgb[i].red >> 8) << 16 |
                              static_cast<std::uint32_t>(rgb[i].green >> 8) << 8 | (rgb[i].blue >> 8));
        }
    }
    return colours;
}

}  // namespace

ScreenPixels ConvertX11Image(const std::uint8_t* data, std::size_t size, int width, int height,
                             const X11PixelFormat& format, const ColormapLookup& lookup) {
    if (width < 0 || height < 0) throw ScreenGrabError("negative image size");
    const int bpp = format.bits_per_pixel;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        throw ScreenGrabError("screen pixels of " + std::to_string(bpp) + " bits are not supported");
    }
    if (format.scanline_pad <= 0 || format.scanline_pad % 8 != 0) {
        throw ScreenGrabError("invalid scanline padding of " + std::to_string(format.scanline_pad) + " bits");
    }
    const std::size_t pad = static_cast<std::size_t>(format.scanline_pad);
    const std::size_t stride = (static_cast<std::size_t>(width) * bpp + pad - 1) / pad * pad / 8;
    if (height > 0 && width > 0 && size < stride * static_cast<std::size_t>(height)) {
        throw ScreenGrabError("the X server sent " + std::to_string(size) + " bytes for an image of " +
                              std::to_string(width) + " x " + std::to_string(height) + " that needs " +
                              std::to_string(stride * height));
    }
    const int bytes = bpp / 8;
    ScreenPixels out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    if (out.rgb.empty()) return out;

    const auto pixel_at = [&](int x, int y) {
        return ReadPixel(data + stride * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * bytes, bytes,
                         format.msb_first);
    };
    std::uint8_t* dst = out.rgb.data();
    if (!format.indexed) {
        const Channel red(format.red_mask), green(format.green_mask), blue(format.blue_mask);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = pixel_at(x, y);
                *dst++ = red.Of(p);
                *dst++ = green.Of(p);
                *dst++ = blue.Of(p);
            }
        }
        return out;
    }

    // A colormap visual: ask for the colours of the values that occur.
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) values.push_back(pixel_at(x, y));
    }
    std::vector<std::uint32_t> distinct = values;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (!lookup) throw ScreenGrabError("no colormap to look the screen's colours up in");
    const std::vector<std::uint32_t> colours = lookup(distinct);
    if (colours.size() != distinct.size()) {
        throw ScreenGrabError("the colormap gave " + std::to_string(colours.size()) + " colours for " +
                              std::to_string(distinct.size()) + " pixel values");
    }
    for (const std::uint32_t v : values) {
        const auto at = static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), v) -
                                                 distinct.begin());
        const std::uint32_t c = colours[at];
        *dst++ = static_cast<std::uint8_t>(c >> 16);
        *dst++ = static_cast<std::uint8_t>(c >> 8);
        *dst++ = static_cast<std::uint8_t>(c);
    }
    return out;
}

std::optional<ScreenPixels> GrabX11Screen(int left, int top, int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        throw std::invalid_argument("a screen area of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels cannot be read");
    }
    Screen s;
    Connection connection = Connect(s);
    if (!connection) return std::nullopt;
    xcb_connection_t* c = connection.get();

    ScreenPixels result;
    result.width = width;
    result.height = height;
    result.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);  // black beyond the screen

    // The part of the rectangle on the screen, in 64 bits so that no sum overflows.
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + width, s.screen->width_in_pixels);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + height, s.screen->height_in_pixels);
    if (x0 >= x1 || y0 >= y1) return result;

    const std::optional<X11PixelFormat> format = RootFormat(s, s.screen->root_depth);
    if (!format) return std::nullopt;
    const ColormapLookup lookup = [&](const std::vector<std::uint32_t>& pixels) {
        return QueryColors(c, s.screen->default_colormap, pixels);
    };

    const int visible_width = static_cast<int>(x1 - x0);
    const std::size_t row_bytes = static_cast<std::size_t>(visible_width) * 4;
    const int band_rows = static_cast<int>(std::max<std::size_t>(1, kMaxBandBytes / row_bytes));
    try {
        for (std::int64_t y = y0; y < y1; y += band_rows) {
            const int rows = static_cast<int>(std::min<std::int64_t>(band_rows, y1 - y));
            xcb_generic_error_t* error = nullptr;
            Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s.screen->root, static_cast<std::int16_t>(x0),
                              static_cast<std::int16_t>(y), static_cast<std::uint16_t>(visible_width),
                              static_cast<std::uint16_t>(rows), ~0u),
                &error));
            Reply<xcb_generic_error_t> error_holder(error);
            if (!reply) return std::nullopt;
            X11PixelFormat band_format = *format;
            if (reply->depth != s.screen->root_depth) {
                const std::optional<X11PixelFormat> other = RootFormat(s, reply->depth);
                if (!other) return std::nullopt;
                band_format = *other;
            }
            const ScreenPixels band =
                ConvertX11Image(xcb_get_image_data(reply.get()),
                                static_cast<std::size_t>(xcb_get_image_data_length(reply.get())), visible_width,
                                rows, band_format, lookup);
            for (int r = 0; r < rows; ++r) {
                const std::size_t dst_row = static_cast<std::size_t>(y - top + r);
                std::copy_n(band.rgb.data() + static_cast<std::size_t>(r) * visible_width * 3,
                            static_cast<std::size_t>(visible_width) * 3,
                            result.rgb.data() + (dst_row * width + static_cast<std::size_t>(x0 - left)) * 3);
            }
        }
    } catch (const ScreenGrabError&) {
        return std::nullopt;
    }
    return result;
}

bool X11WindowUncovered(std::uint32_t window) {
    Screen s;
    Connection connection = Connect(s);
    if (!connection) return false;
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = s.screen->root;

    // Climb to the child of the root that holds the window: the frame the
    // window manager put around it, or the window itself.
    xcb_window_t top = window;
    for (int depth = 0; depth < 64; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree || tree->root != root) return false;
        if (tree->parent == root) break;
        if (tree->parent == XCB_NONE) return false;
        top = tree->parent;
    }

    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const auto* end = children + count;
    const auto* self = std::find(children, end, top);
    if (self == end) return false;

    // Ask for everything at once, then read the answers.
    std::vector<xcb_window_t> windows(self, end);
    std::vector<xcb_get_window_attributes_cookie_t> attribute_cookies;
    std::vector<xcb_get_geometry_cookie_t> geometry_cookies;
    for (const xcb_window_t w : windows) {
        attribute_cookies.push_back(xcb_get_window_attributes(c, w));
        geometry_cookies.push_back(xcb_get_geometry(c, w));
    }
    std::vector<Reply<xcb_get_window_attributes_reply_t>> attributes;
    std::vector<Reply<xcb_get_geometry_reply_t>> geometries;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        attributes.emplace_back(xcb_get_window_attributes_reply(c, attribute_cookies[i], nullptr));
        geometries.emplace_back(xcb_get_geometry_reply(c, geometry_cookies[i], nullptr));
    }
    if (!attributes[0] || !geometries[0] || attributes[0]->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    for (std::size_t i = 1; i < windows.size(); ++i) {
        if (!attributes[i] || !geometries[i]) continue;  // gone meanwhile
        if (attributes[i]->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes[i]->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
            continue;
        }
        if (Intersect(*geometries[0], *geometries[i])) return false;
    }
    return true;
}

}  // namespace quintrel
