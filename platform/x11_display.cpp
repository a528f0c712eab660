#include <xcb/xcb.h>

#include "platform/system.h"

namespace quintrel {

std::optional<DisplayMode> QueryX11Display() {
    // A connection of its own, closed again at once. xcb reports a failed or
    // broken connection as a state, never by ending the process.
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (connection == nullptr) return std::nullopt;
    std::optional<DisplayMode> mode;
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem > 0 && screens.data != nullptr) {
            const xcb_screen_t* screen = screens.data;
            DisplayMode m;
            m.width = screen->width_in_pixels;
            m.height = screen->height_in_pixels;
            // The bits a pixel occupies at the screen's depth (32 for the
            // usual depth of 24); the depth itself when no format lists it.
            m.bits_per_pixel = screen->root_depth;
            xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(setup);
            for (; formats.rem > 0; xcb_format_next(&formats)) {
                if (formats.data->depth == screen->root_depth) {
                    m.bits_per_pixel = formats.data->bits_per_pixel;
                    break;
                }
            }
            mode = m;
        }
    }
    xcb_disconnect(connection);
    return mode;
}

}  // namespace quintrel
