// Another X client for the hot-key tests: holds the input focus, may grab one
// key on the root window itself, and prints every key press it receives.
//   hotkey_peer [keysym-hex modifier-mask]
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    if (argc == 3) {
        const unsigned keysym = unsigned(std::strtoul(argv[1], nullptr, 16));
        const uint16_t modifiers = uint16_t(std::strtoul(argv[2], nullptr, 0));
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        if (!codes || !codes[0])
            return 2;
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_grab_key_checked(c, 0, screen->root, modifiers, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error)
            return 3;
        std::free(codes);
    }
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_EXPOSE) {
            // Focus on the peer, confirmed by a round trip before the test goes on.
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            std::printf("READY\n");
            std::fflush(stdout);
        }
        if (type == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            std::printf(
                "PRESS %x %x\n", unsigned(xcb_key_symbols_get_keysym(symbols, key->detail, 0)), unsigned(key->state));
            std::fflush(stdout);
        }
        std::free(event);
    }
    return 0;
}
