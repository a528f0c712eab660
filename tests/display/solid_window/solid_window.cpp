// quintrel_solid_window LEFT TOP WIDTH HEIGHT RRGGBB
// Another X client for the display tests: maps one window of a single colour
// at the given place, above the others and unmanaged by the window manager,
// and keeps it there until it is killed.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s LEFT TOP WIDTH HEIGHT RRGGBB\n", argv[0]);
        return 2;
    }
    const int left = std::atoi(argv[1]);
    const int top = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const unsigned long rgb = std::strtoul(argv[5], nullptr, 16);
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        std::fprintf(stderr, "%s: invalid size\n", argv[0]);
        return 2;
    }

    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;

    // The colour as the screen's colormap gives it.
    std::uint32_t pixel = screen->black_pixel;
    xcb_alloc_color_reply_t* colour = xcb_alloc_color_reply(
        c,
        xcb_alloc_color(c, screen->default_colormap, static_cast<std::uint16_t>(((rgb >> 16) & 0xFF) * 257),
                        static_cast<std::uint16_t>(((rgb >> 8) & 0xFF) * 257),
                        static_cast<std::uint16_t>((rgb & 0xFF) * 257)),
        nullptr);
    if (colour != nullptr) {
        pixel = colour->pixel;
        std::free(colour);
    }

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {pixel, 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    xcb_flush(c);
    // The server paints the background itself; events are only read so
    // that the connection stays alive until the process is killed.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
